#pragma once

class CVolumePlan;
class Tickler;

/// Writes the files of a formatted plan into its VIDEO_TS folder on the host, without making an image.
class VIDEOTSWriter {
public:
    explicit VIDEOTSWriter(const CVolumePlan& plan) : plan_(plan) {}

    void Run(const Tickler& tickler) const;

private:
    void WriteFiles(const Tickler& tickler) const;

    const CVolumePlan& plan_;
};
