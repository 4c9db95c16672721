#pragma once

#include "schema/deduva/pin.h"
#include "schema/deduva/sa.h"
#include "schema/deduva/sof.h"
#include "schema/deduva/svcd_play_list.h"
#include "schema/deduva/svcd_select_list.h"

/// A play list of a Video CD's play sequence, with its play item numbers.
class SVCDPlayListEditor : public Deduva::SVCDPlayListEditorBase {
public:
    using SVCDPlayListEditorBase::SVCDPlayListEditorBase;

    std::uint32_t GetPINCount() const { return FindPINArray().Size(); }
    PINEditor GetPIN(std::uint32_t index) const { return GetPINArray().Get(index); }
    PINEditor InsertPIN(std::uint32_t index) const { return GetPINArray().Insert(index); }
    PINEditor AddPIN() const { return GetPINArray().Append(); }
};

/// A selection list of a Video CD's play sequence, with its selection offsets and areas.
class SVCDSelectListEditor : public Deduva::SVCDSelectListEditorBase {
public:
    using SVCDSelectListEditorBase::SVCDSelectListEditorBase;

    std::uint32_t GetSOFCount() const { return FindSOFArray().Size(); }
    SOFEditor InsertSOF(std::uint32_t index) const { return GetSOFArray().Insert(index); }
    SOFEditor AddSOF() const { return GetSOFArray().Append(); }

    std::uint32_t GetSACount() const { return FindSAArray().Size(); }
    SAEditor InsertSA(std::uint32_t index) const { return GetSAArray().Insert(index); }
    SAEditor AddSA() const { return GetSAArray().Append(); }
};
