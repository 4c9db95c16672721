#pragma once

class FileSpec;

/// Narrows what a file dialog offers. This one lets everything through.
class FileFilter {
public:
    virtual ~FileFilter() = default;

    virtual bool Accept(const FileSpec& /*file*/) const { return true; }

    /// Whether `Accept` ever refuses.
    virtual bool IsRestrictive() const { return false; }
};
