#pragma once
// Whether the listings and look-ups of the walks read the archive mark of
// each entry (one call more per entry). On, unless a copy run has turned it
// off for a folder pair that does not look at the mark (RunUsesArchiveMark,
// FolderListing.h); the calls that copy or show attributes read it on their
// own.
bool ListingsReadArchiveMark();
class ArchiveMarkReading {
public:
    explicit ArchiveMarkReading(bool read);
    ~ArchiveMarkReading();
    ArchiveMarkReading(const ArchiveMarkReading&) = delete;
    ArchiveMarkReading& operator=(const ArchiveMarkReading&) = delete;

private:
    bool m_before;
};
