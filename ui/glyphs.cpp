#include "ui/glyphs.h"

#include <QString>

// The resources live in a static library: nothing would pull their object in
// without this reference.
static void InitialiseGlyphResources() {
    Q_INIT_RESOURCE(icons);
}

namespace nivra::ui {

namespace {

QIcon Glyph(const char* name) {
    return QIcon(QStringLiteral(":/nivra/icons/") + QString::fromLatin1(name) +
                 QStringLiteral(".svg"));
}

} // namespace

Glyphs LoadGlyphs() {
    InitialiseGlyphResources();
    return Glyphs{
        Glyph("load_seismic"),      Glyph("load_well"), Glyph("mode_ci"), Glyph("mode_sb"),
        Glyph("mode_sw"),           Glyph("options"),   Glyph("refresh"), Glyph("export_operator"),
        Glyph("processing_report"), Glyph("help"),      Glyph("qc_plot"), Glyph("save_image"),
        Glyph("apply_operator"),    Glyph("section"),
    };
}

} // namespace nivra::ui
