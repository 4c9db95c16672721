/*
 * Forwards each PSD call to a reader made by a replaceable factory, held in an atomic so that it
 * can be swapped while other threads load it.
 */
#include "decoders/still/psd_parser.h"

#include <atomic>

#include "decoders/still/psd_parse.h"

namespace {

std::atomic<PsdParserFactory> the_factory{&MakePsdParser};

}  // namespace

CPsdParser_Impl::CPsdParser_Impl() = default;
CPsdParser_Impl::~CPsdParser_Impl() = default;

ref_ptr<CPsdParser_Impl> MakePsdParser(std::string) { return std::make_shared<CPsdParser_Impl_PSDParse>(); }

void CPsdParser_Impl_Set_Factory(PsdParserFactory factory) {
    the_factory = factory ? factory : &MakePsdParser;
}

CPsdParser::~CPsdParser() { Close(); }

bool CPsdParser::Open(std::string path) {
    // The reader is made once and kept, so a factory set later does not reach a parser that
    // already has one.
    if (!impl_) impl_ = the_factory.load()(path);
    return impl_ && impl_->Open(std::move(path));
}

void CPsdParser::Close() {
    if (impl_) impl_->Close();
}

bool CPsdParser::GetMediaInfo(MediaInfo& record) { return impl_ && impl_->GetMediaInfo(record); }

bool CPsdParser::GetLayerPixmap(int layer, WinPIPixmap& pixmap, bool full_canvas, PiRect* bounds) {
    return impl_ && impl_->GetLayerPixmap(layer, pixmap, full_canvas, bounds);
}
