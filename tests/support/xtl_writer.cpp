/*
 * Builds a timeline document in memory: a group element for each XtlGroup, with picture size or
 * sampling rate by its kind, around one track that holds its clips in order.
 */
#include "support/xtl_writer.h"

#include <sstream>

namespace test {

std::string XtlDocument(const std::vector<XtlGroup>& groups) {
    std::ostringstream out;
    // With 17 significant digits any double reads back exactly; 0.1 is written as
    // 0.10000000000000001.
    out.precision(17);
    out << "<?xml version=\"1.0\"?>\n<timeline>\n";
    for (const XtlGroup& group : groups) {
        out << "  <group type=\"" << (group.video ? "video" : "audio") << "\" framerate=\"" << group.frameRate
            << '"';
        if (group.video)
            out << " width=\"" << group.width << "\" height=\"" << group.height << '"';
        else
            out << " samplingrate=\"" << group.sampleRate << '"';
        out << ">\n    <track>\n";
        for (const XtlClip& clip : group.clips)
            out << "      <clip src=\"" << clip.source << "\" start=\"" << clip.start << "\" stop=\""
                << clip.stop << "\" mstart=\"" << clip.mediaStart << "\"/>\n";
        out << "    </track>\n  </group>\n";
    }
    out << "</timeline>\n";
    return out.str();
}

}  // namespace test
