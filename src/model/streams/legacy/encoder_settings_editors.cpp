/*
 * Gives each of the two settings editors a `RuleFieldEditors` built over itself and its list of
 * field names. The base is constructed first, because the field editors are made from `*this`. The
 * two differ in copying: the video editor shares one set through a shared pointer, while the audio
 * editor builds a new set for every copy and assignment.
 */
#include "model/streams/legacy/encoder_settings_editors.h"

#include "core/editors/editor_prototype.h"

namespace OldStreams {
namespace {

const EditorPrototypes<MPVSEditor, AudioEncParamsEditor> kPrototypes;

}  // namespace

// The size is part of the type, so adding or removing a name means changing it here and in the
// header. Too many names fail to compile, but too few leave empty names at the end.
const std::array<std::string_view, 63> MPVSEditor::kMembers = {
    "COMPLIANCE",
    "ENCODESTYLE",
    "STOPAFTERPASS",
    "VBREFFORT",
    "PRESERVESRCTC",
    "CREATETHUMBS",
    "SCENEDETECTION",
    "MPEGFORMAT",
    "MEANBITRATE",
    "FRAMERATECODE",
    "VIDEOFORMAT",
    "SRCHDIM",
    "SRCVDIM",
    "ASPECTRATIO",
    "GOPSIZE",
    "GOPOPEN",
    "BPICTURES",
    "QUALITY",
    "DROPFRAME",
    "GOPTC",
    "FRAMEFIELD",
    "PICSINSEQ",
    "DCPRECISION",
    "QSCALETYPE",
    "INTRAVLC",
    "SCANTYPE",
    "VCDCONSTRAIN",
    "PROGRESSIVEFRAME",
    "PROGRESSIVESEQ",
    "VBVSIZE",
    "ADDSEQENDCODE",
    "PROFILE",
    "LEVEL",
    "CHROMAFORMAT",
    "COLORPRIMARIES",
    "TRANSFERXISTICS",
    "MATRIXCOEFFS",
    "MEEFFORT",
    "VBVINLEVEL",
    "VBVOUTLEVEL",
    "LOWDELAY",
    "ENCODEHDIM",
    "ENCODEVDIM",
    "DISPLAYHDIM",
    "DISPLAYVDIM",
    "PASSTYPE",
    "DISABLECBRPADDING",
    "VBVDELAYTOFFFF",
    "MAXBITRATE",
    "MINBITRATE",
    "SEQHDRBITRATE",
    "MQUANT",
    "VBRBITRATECONTROL",
    "INVERSETELECINE",
    "FILMCONTENT",
    "STARTINGCADENCE",
    "IVTTHRESHOLD",
    "CROPTOP",
    "CROPBOTTOM",
    "CROPLEFT",
    "CROPRIGHT",
    "BWSRC",
    "PREPROCESSING",
};

MPVSEditor::MPVSEditor() : fields_(std::make_shared<RuleFieldEditors>(*this, kMembers)) {}

MPVSEditor::MPVSEditor(const EditorEmbryo& embryo)
    : MPVSEditorBase(embryo), fields_(std::make_shared<RuleFieldEditors>(*this, kMembers)) {}

const std::array<std::string_view, 28> AudioEncParamsEditor::kMembers = {
    "AudioFormat",
    "AudioBitRate",
    "AudioMakeStdMPEG",
    "AudioBitsPerChannel",
    "AudioChannels",
    "AudioSamplingRate",
    "AudioTCFormat",
    "DolbyAttenuationParam",
    "DolbyAudioCodingMode",
    "DolbyAudioProduction",
    "DolbyBitStreamMode",
    "DolbyCenterDownmix",
    "DolbyCopyright",
    "DolbyDCFilter",
    "DolbyDialogNormalization",
    "DolbyDigitalDeemphasis",
    "DolbyDynamicRangeCompression",
    "DolbyGenerateTimeCode",
    "DolbyLowFrequencyEffects",
    "DolbyLowPass",
    "DolbyLowPassLFE",
    "DolbyMixingLevel",
    "DolbyOriginal",
    "DolbyPhaseShift",
    "DolbyRFPreEmphasis",
    "DolbyRoomType",
    "DolbySurround",
    "DolbySurroundDownmix",
};

AudioEncParamsEditor::AudioEncParamsEditor() : fields_(std::make_unique<RuleFieldEditors>(*this, kMembers)) {}

AudioEncParamsEditor::AudioEncParamsEditor(const EditorEmbryo& embryo)
    : AudioEncParamsEditorBase(embryo), fields_(std::make_unique<RuleFieldEditors>(*this, kMembers)) {}

// Written out because a unique pointer cannot be copied. The new field editors belong to this
// copy, not to `other`.
AudioEncParamsEditor::AudioEncParamsEditor(const AudioEncParamsEditor& other)
    : AudioEncParamsEditorBase(other), fields_(std::make_unique<RuleFieldEditors>(*this, kMembers)) {}

// The base is assigned first, so that the field editors are rebuilt on the node this editor has
// now. Rebuilding destroys the old set, so references taken earlier from `FieldEditor` no longer
// hold.
AudioEncParamsEditor& AudioEncParamsEditor::operator=(const AudioEncParamsEditor& other) {
    AudioEncParamsEditorBase::operator=(other);
    fields_ = std::make_unique<RuleFieldEditors>(*this, kMembers);
    return *this;
}

}  // namespace OldStreams
