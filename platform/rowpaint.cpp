/*
 * Paints item-view rows whose text can go straight to the screen as one glyph run, skipping the
 * style's own text layout. Each font's OpenType tables are read once for anything that could move
 * or swap glyphs, and each character's glyph and advance are learned once by shaping and kept per
 * font. RowPainter::paint takes this path only when the row, style, painter, font and every
 * character pass those checks. It then draws background, check and focus through the style with
 * the text cleared, and places the glyphs at advances summed in 1/64 px. Otherwise, and for text
 * that would be elided, the style draws the whole item.
 */
#include "platform/rowpaint.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QGlyphRun>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>
#include <QSet>
#include <QStyle>
#include <QTextLayout>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <memory>

namespace plat {

namespace {

// Lengths in 1/64 px, as the text engine keeps them, so that sums come out as its own do.
using Fixed = qint32;
// Rounds to the nearest 1/64 px: 7.25 px becomes 464.
Fixed toFixed(qreal v) { return Fixed(qRound(v * 64)); }
qreal fromFixed(Fixed v) { return v / 64.0; }

// One character's glyph as the fast path uses it; a default Glyph (index 0, not plain) marks a
// character that must go through the style.
struct Glyph {
    quint32 index = 0;
    Fixed advance = 0;
    // Kept so the width check in paint counts ink that reaches beyond the last advance.
    Fixed overhang = 0;   // ink past the advance
    bool plain = false;   // shaped alone exactly as within any row
};

// What a font's tables allow: none that moves glyphs, and the glyphs a substitution could touch (its
// first glyph, or a ligature's later parts). A table too big to look through makes the font unusable.
struct FontTables {
    bool positions = false;
    QSet<quint32> contextual;
    // Each glyph touched, each substitution subtable and each ligature costs one. Reaching zero
    // sets positions in readTables, so a table larger than about a million entries makes the font
    // unusable rather than half read.
    qint64 budget = 1 << 20;   // glyphs looked at
};

// A bounded reader of one OpenType table.
class Table {
public:
    explicit Table(QByteArray b) : b_(std::move(b)) {}
    // Reads past either end return 0, so a truncated or bad offset yields zero counts and ends the
    // loops instead of reading out of bounds.
    quint32 u16(qsizetype at) const {
        return at >= 0 && at + 2 <= b_.size() ? qFromBigEndian<quint16>(b_.constData() + at) : 0;
    }
    quint32 u32(qsizetype at) const {
        return at >= 0 && at + 4 <= b_.size() ? qFromBigEndian<quint32>(b_.constData() + at) : 0;
    }
    // An empty tag never matches a vertical-only name, so an unreadable feature record counts as
    // one that applies.
    QByteArray tag(qsizetype at) const { return at >= 0 && at + 4 <= b_.size() ? b_.mid(at, 4) : QByteArray(); }
    // Ten bytes is the GSUB/GPOS header (version, then script, feature and lookup list offsets at
    // 4, 6 and 8). Anything shorter is treated as no table.
    bool empty() const { return b_.size() < 10; }

private:
    QByteArray b_;
};

// Features the shaper applies only to vertical text.
bool verticalOnly(const QByteArray& tag) {
    return tag == "vert" || tag == "vrt2" || tag == "vkna" || tag == "vrtr" || tag == "vkrn" || tag == "vpal"
        || tag == "vhal" || tag == "valt";
}

void touch(FontTables& f, quint32 glyph) {
    // Once the budget is spent, nothing more is recorded; readTables then gives up on the whole
    // font.
    if (--f.budget < 0) return;
    f.contextual.insert(glyph);
}

void addCoverage(const Table& t, qsizetype at, FontTables& f) {
    const quint32 format = t.u16(at);
    const quint32 n = t.u16(at + 2);
    // Format 1 lists glyphs from offset 4. Format 2 lists 6-byte ranges (first, last, coverage
    // index), each range adding every glyph from first to last.
    if (format == 1) {
        for (quint32 i = 0; i < n && f.budget > 0; ++i) touch(f, t.u16(at + 4 + 2 * i));
    } else if (format == 2) {
        for (quint32 i = 0; i < n && f.budget > 0; ++i) {
            const quint32 first = t.u16(at + 4 + 6 * i), last = t.u16(at + 6 + 6 * i);
            for (quint32 g = first; g <= last && f.budget > 0; ++g) touch(f, g);
        }
    }
}

void addSubstitution(const Table& t, qsizetype at, quint32 type, FontTables& f, int depth = 0) {
    // Charged before any reading, so even deeply nested or looping offsets are bounded by the
    // budget.
    if (--f.budget <= 0) return;
    const quint32 format = t.u16(at);
    switch (type) {
    case 4: {
        // A ligature forms only where its later parts follow.
        const quint32 sets = t.u16(at + 4);
        for (quint32 s = 0; s < sets && f.budget > 0; ++s) {
            const qsizetype set = at + t.u16(at + 6 + 2 * s);
            const quint32 ligatures = t.u16(set);
            for (quint32 l = 0; l < ligatures && --f.budget > 0; ++l) {
                const qsizetype lig = set + t.u16(set + 2 + 2 * l);
                const quint32 parts = t.u16(lig + 2);
                for (quint32 c = 1; c < parts && f.budget > 0; ++c) touch(f, t.u16(lig + 4 + 2 * (c - 1)));
            }
        }
        break;
    }
    case 5:
        // Context substitution: formats 1 and 2 keep one coverage at 2; format 3 keeps its first
        // input coverage at 6.
        addCoverage(t, at + t.u16(format == 3 ? at + 6 : at + 2), f);
        break;
    case 6:
        // Chained format 3 skips the backtrack coverages to reach the first input coverage, which
        // follows the input count.
        if (format == 3) {
            const quint32 back = t.u16(at + 2);
            addCoverage(t, at + t.u16(at + 4 + 2 * back + 2), f);
        } else {
            addCoverage(t, at + t.u16(at + 2), f);
        }
        break;
    case 7:
        // An extension subtable names the real type at 2 and a 32-bit offset at 4. Depth 1 stops
        // an extension that points to another extension.
        if (depth == 0) addSubstitution(t, at + t.u32(at + 4), t.u16(at + 2), f, 1);
        break;
    default:   // single, multiple, alternate, reverse chained: the covered glyph itself
        addCoverage(t, at + t.u16(at + 2), f);
        break;
    }
}

FontTables readTables(const QRawFont& raw) {
    FontTables f;
    // These tables can move glyphs without GPOS, so their mere presence rules the font out.
    for (const char* name : {"kern", "kerx", "morx", "mort"})
        if (!raw.fontTable(name).isEmpty()) f.positions = true;
    const Table gpos(raw.fontTable("GPOS"));
    if (!gpos.empty()) {
        // Offset 6 is the feature list; each 6-byte record holds a tag and then the feature's
        // offset.
        const qsizetype list = gpos.u16(6);
        for (quint32 i = 0, n = gpos.u16(list); i < n; ++i)
            if (!verticalOnly(gpos.tag(list + 2 + 6 * i))) f.positions = true;
    }
    const Table gsub(raw.fontTable("GSUB"));
    if (gsub.empty()) return f;
    const qsizetype features = gsub.u16(6), lookups = gsub.u16(8);
    for (quint32 i = 0, n = gsub.u16(features); i < n; ++i) {
        if (verticalOnly(gsub.tag(features + 2 + 6 * i))) continue;
        const qsizetype feature = features + gsub.u16(features + 2 + 6 * i + 4);
        for (quint32 k = 0, m = gsub.u16(feature + 2); k < m; ++k) {
            // Each lookup index of the feature is looked up in the lookup list. A lookup keeps its
            // type at 0, its subtable count at 4 and subtable offsets from 6.
            const qsizetype lookup = lookups + gsub.u16(lookups + 2 + 2 * gsub.u16(feature + 4 + 2 * k));
            const quint32 type = gsub.u16(lookup);
            for (quint32 s = 0, subs = gsub.u16(lookup + 4); s < subs; ++s)
                addSubstitution(gsub, lookup + gsub.u16(lookup + 6 + 2 * s), type, f);
        }
    }
    if (f.budget <= 0) f.positions = true;
    return f;
}

// A character the shaper draws as one glyph of its own, left to right, whatever stands beside it.
bool simpleCharacter(char16_t u) {
    // C0 controls, DEL and the C1 range are rejected outright.
    if (u < 0x20 || (u >= 0x7F && u < 0xA0)) return false;
    const QChar c(u);
    if (c.isSurrogate()) return false;
    switch (c.category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        break;
    }
    // Only left-to-right or neutral classes pass, so no character can start a right-to-left run.
    switch (c.direction()) {
    case QChar::DirL:
    case QChar::DirEN:
    case QChar::DirES:
    case QChar::DirET:
    case QChar::DirCS:
    case QChar::DirWS:
    case QChar::DirON:
        break;
    default:
        return false;
    }
    switch (c.script()) {
    case QChar::Script_Common:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
        return true;
    default:
        return false;
    }
}

// The glyphs of one font, filled as its characters first appear.
class FontGlyphs {
public:
    // For a font that fails plainFont or has no raw font, usable_ stays false and every character
    // learned is marked not plain.
    explicit FontGlyphs(const QFont& font) : font_(font) {
        if (!plainFont(font)) return;
        raw_ = QRawFont::fromFont(font);
        if (!raw_.isValid()) return;
        tables_ = readTables(raw_);
        usable_ = !tables_.positions;
        ascent_ = toFixed(raw_.ascent());
        descent_ = toFixed(raw_.descent());
    }

    bool usable() const { return usable_; }
    const QRawFont& raw() const { return raw_; }
    Fixed ascent() const { return ascent_; }
    Fixed descent() const { return descent_; }

    // The glyph of each character of the text, or false when one is not plain.
    bool glyphsFor(QStringView text, QList<Glyph>& out) {
        // Characters with no entry yet are gathered once each and learned together. learn leaves
        // an entry for every one, so the recursion at the end goes only one level deep.
        out.resize(text.size());
        QString unknown;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const auto it = glyphs_.constFind(text[i].unicode());
            if (it == glyphs_.constEnd()) {
                if (!unknown.contains(text[i])) unknown += text[i];
                continue;
            }
            if (!it->plain) return false;
            out[i] = *it;
        }
        if (unknown.isEmpty()) return true;
        learn(unknown);
        return glyphsFor(text, out);
    }

private:
    static bool plainFont(const QFont& f) {
        // A percentage spacing of 0 or 100 is taken as no spacing; an absolute one only at 0.
        const bool noLetterSpacing = f.letterSpacingType() == QFont::PercentageSpacing
                                         ? (f.letterSpacing() == 0 || f.letterSpacing() == 100)
                                         : f.letterSpacing() == 0;
        // A pixel size is required, since a size set in points gives pixelSize() of -1.
        return f.pixelSize() > 0 && noLetterSpacing && f.wordSpacing() == 0
            && f.capitalization() == QFont::MixedCase && (f.stretch() == 0 || f.stretch() == 100)
            && !f.underline() && !f.overline() && !f.strikeOut();
    }

    // Shapes each new character twice over, all in one layout: the second copy's place gives the
    // first one's advance exactly as the shaper sets it. Whatever does not come out as one glyph per
    // character from this font is shaped again alone, and kept from the fast path if still not.
    void learn(const QString& chars) {
        QString simple;
        for (const QChar c : chars) {
            if (simpleCharacter(c.unicode()) && usable_)
                simple += c;
            else
                glyphs_.insert(c.unicode(), Glyph());
        }
        if (simple.isEmpty()) return;
        // When the batch fails, for instance because one character falls back to another font,
        // each character is shaped alone so the others can still be used.
        if (!shapeTwice(simple) && simple.size() > 1)
            for (const QChar c : simple) shapeTwice(QString(c));
        // Whatever is still unknown gets a not-plain entry, so it is never shaped again.
        for (const QChar c : simple)
            if (!glyphs_.contains(c.unicode())) glyphs_.insert(c.unicode(), Glyph());
    }

    bool shapeTwice(const QString& chars) {
        QString doubled;
        doubled.reserve(chars.size() * 2);
        // "ab" becomes "aabb": each copy's distance to its twin is exactly the advance the shaper
        // gives that character.
        for (const QChar c : chars) doubled.append(c).append(c);
        QTextLayout layout(doubled, font_);
        QTextOption option;
        option.setWrapMode(QTextOption::ManualWrap);
        option.setTextDirection(Qt::LeftToRight);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        // A line far wider than any row, so no wrap can split the run.
        line.setLineWidth(1 << 20);
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        // More than one run, or a raw font other than this one, means bidi, script splits or font
        // fallback took part.
        if (runs.size() != 1 || runs[0].rawFont() != raw_) return false;
        const QList<quint32> indexes = runs[0].glyphIndexes();
        const QList<QPointF> positions = runs[0].positions();
        if (indexes.size() != doubled.size() || positions.size() != indexes.size()) return false;
        QList<Glyph> found;
        for (qsizetype i = 0; i < chars.size(); ++i) {
            const qsizetype a = 2 * i, b = a + 1;
            Glyph g;
            g.index = indexes[a];
            g.advance = toFixed(positions[b].x() - positions[a].x());
            // The gap from the twin to the next character must match too; the last twin has
            // nothing after it and passes.
            const bool next = b + 1 >= positions.size() || toFixed(positions[b + 1].x() - positions[b].x()) == g.advance;
            if (indexes[a] != indexes[b] || g.index == 0 || positions[a].y() != positions[b].y() || !next
                || g.advance < 0)
                return false;
            const QRectF ink = raw_.boundingRect(g.index);
            // The ink's right edge is rounded up: an edge at 7.6 px gives 487, less an advance of
            // 464 leaves 23.
            g.overhang = std::max<Fixed>(0, Fixed(std::ceil((ink.x() + ink.width()) * 64)) - g.advance);
            // Glyphs that some substitution could change count as known but bar the fast path.
            g.plain = !tables_.contextual.contains(g.index);
            found.append(g);
        }
        for (qsizetype i = 0; i < chars.size(); ++i) glyphs_.insert(chars[i].unicode(), found[i]);
        return true;
    }

    QFont font_;
    QRawFont raw_;
    FontTables tables_;
    bool usable_ = false;
    Fixed ascent_ = 0, descent_ = 0;
    QHash<char16_t, Glyph> glyphs_;
};

FontGlyphs& glyphsOf(const QFont& font) {
    // Kept for the whole program and never pruned; a font is read and learned once.
    static QHash<QFont, std::shared_ptr<FontGlyphs>> fonts;
    std::shared_ptr<FontGlyphs>& g = fonts[font];
    if (!g) g = std::make_shared<FontGlyphs>(font);
    return *g;
}

// Whether the standard delegate would draw this row's background, check and focus the same with its
// text left out, and the text as one left-aligned line.
bool composable(const QStyleOptionViewItem& opt, const QStyle* style, const QPainter* p) {
    // Only left alignment is drawn here; the vertical part of the alignment is handled in paint.
    constexpr auto horizontal = Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify | Qt::AlignAbsolute;
    return !opt.text.isEmpty() && (opt.features & QStyleOptionViewItem::HasDisplay)
        && !(opt.features & (QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::WrapText))
        && !(opt.state & (QStyle::State_HasFocus | QStyle::State_Editing)) && opt.showDecorationSelected
        && opt.direction == Qt::LeftToRight && !(opt.displayAlignment & horizontal)
        && !style->inherits("QStyleSheetStyle") && p->paintEngine()
        && p->paintEngine()->type() == QPaintEngine::Raster && p->transform().type() <= QTransform::TxTranslate;
}

}  // namespace

RowPainter::RowPainter(QObject* parent) : QStyledItemDelegate(parent) {}

void RowPainter::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* w = opt.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    QList<Glyph> glyphs;
    FontGlyphs* font = nullptr;
    if (composable(opt, style, p)) {
        font = &glyphsOf(opt.font);
        // A font that is unusable, or any character not plain, sends the row to the style.
        if (!font->usable() || !font->glyphsFor(opt.text, glyphs)) font = nullptr;
    }
    if (!font) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);
        return;
    }

    // The text would be elided when it and its last glyph's ink do not fit between the margins.
    QStyleOptionViewItem bare = opt;
    bare.text.clear();
    // The text box is narrowed by the focus-frame margin plus one pixel on each side before text
    // is fitted in it.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
    const QRect textRect =
        style->subElementRect(QStyle::SE_ItemViewItemText, &bare, w).adjusted(margin, 0, -margin, 0);
    Fixed width = 0, overhang = 0;
    for (const Glyph& g : glyphs) {
        width += g.advance;
        overhang = std::max(overhang, g.overhang);
    }
    // Compared in 1/64 px: text 9000 wide with overhang 40 does not fit a 140 px box, since 140 ×
    // 64 is 8960. The style then draws the item and elides it.
    if (width + overhang > Fixed(textRect.width()) * 64) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);
        return;
    }

    // With the text cleared, the style draws background, check and focus exactly as for the full
    // item.
    style->drawControl(QStyle::CE_ItemViewItem, &bare, p, w);

    // One line, its box ceiled to whole pixels and aligned in the text rect, the glyphs on its baseline.
    const int lineHeight = (font->ascent() + font->descent() + 63) / 64;
    const int top = QStyle::alignedRect(Qt::LayoutDirectionAuto, opt.displayAlignment,
                                        QSize(textRect.width(), lineHeight), textRect).top();
    // Added in 1/64 px before conversion, so a fractional ascent stays exact.
    const qreal baseline = fromFixed(Fixed(top) * 64 + font->ascent());
    QList<quint32> indexes(glyphs.size());
    QList<QPointF> positions(glyphs.size());
    // Positions come from summed fixed advances, so each glyph lands where the text engine would
    // put it.
    Fixed x = Fixed(textRect.x()) * 64;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        indexes[i] = glyphs[i].index;
        positions[i] = QPointF(fromFixed(x), baseline);
        x += glyphs[i].advance;
    }
    QGlyphRun run;
    run.setRawFont(font->raw());
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);

    // Enabled and active gives Normal, enabled but inactive gives Inactive, and not enabled gives
    // Disabled.
    QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active)) group = QPalette::Inactive;
    p->save();
    // Kept within this row's rectangle, intersected with any clip already set.
    p->setClipRegion(p->hasClipping() ? (p->clipRegion() & opt.rect) : QRegion(opt.rect));
    p->setPen(opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                         : QPalette::Text));
    p->drawGlyphRun(QPointF(), run);
    p->restore();
    // Counted only on the glyph-run path.
    ++composed_;
}

// The view becomes the delegate's parent and so owns it.
void paintRowsDirectly(QAbstractItemView* view) { view->setItemDelegate(new RowPainter(view)); }

}  // namespace plat
