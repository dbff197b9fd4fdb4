#include "platform/report/Report.h"

#include "platform/db/Query.h"
#include "platform/money/Dinheiro.h"
#include "platform/report/Format.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <QPageSize>
#include <QTextLayout>
#include <map>
#include <unordered_map>
#include <stdexcept>

namespace report {

// ---------------------------------------------------------------- layout

namespace {

constexpr qreal measureDpi = gridDpi;

const QImage& measureDevice()
{
    static const QImage dev = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(qRound(measureDpi / 0.0254));
        i.setDotsPerMeterY(qRound(measureDpi / 0.0254));
        return i;
    }();
    return dev;
}

qreal toMm(qreal px) { return px * 25.4 / measureDpi; }
qreal toPx(qreal mm) { return mm * measureDpi / 25.4; }

// A text's line breaks as a layout keeps them within a paragraph.
QString comQuebras(const QString& s)
{
    QString t = s;
    t.replace(u'\n', QChar::LineSeparator);
    t.remove(u'\r');
    return t;
}

bool ehFigura(const QString& mascara) { return mascara.contains(u'0') || mascara.contains(u'#'); }

// A figure wider than `largura` pixels in the lines it goes on over: broken only after a blank or
// a thousands separator, so each line is a whole part of the one figure and none reads as a
// number of its own; a part wider than the place alone stays whole on its line.
QStringList linhasDaFigura(const QString& s, const QFontMetricsF& fm, qreal largura)
{
    if (fm.horizontalAdvance(s) <= largura)
        return {s};
    QStringList partes;
    qsizetype inicio = 0;
    for (qsizetype i = 0; i + 1 < s.size(); ++i)
        if (s[i] == u' ' || (s[i] == u'.' && s[i + 1].isDigit())) {
            partes << s.mid(inicio, i + 1 - inicio);
            inicio = i + 1;
        }
    partes << s.mid(inicio);
    QStringList linhas;
    QString linha;
    for (const QString& parte : partes) {
        if (!linha.isEmpty() && fm.horizontalAdvance((linha + parte).trimmed()) > largura) {
            linhas << linha.trimmed();
            linha.clear();
        }
        linha += parte;
    }
    if (!linha.trimmed().isEmpty())
        linhas << linha.trimmed();
    return linhas;
}

// Lines broken at words, or inside a word wider than the line.
void iniciaQuebrando(QTextLayout& layout)
{
    QTextOption opt;
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opt);
    layout.beginLayout();
}

} // namespace

class Layouter
{
public:
    Layouter(const Report& r, DataSource& src) : r_(r), src_(src), data_(std::make_shared<Document::Data>())
    {
        paper_ = r.paperSize();
        if (r.pageHeight_ > 0)
            paper_.setHeight(r.pageHeight_);
        collect(r.title_, ReportScope);
        collect(r.columnHeader_, ReportScope);
        collect(r.summary_, ReportScope);
        for (const Band& b : r.details_)
            collect(b, ReportScope);
        collect(r.pageHeader_, PageScope);
        collect(r.pageFooter_, PageScope);
        for (size_t g = 0; g < r.groups_.size(); ++g) {
            collect(r.groups_[g].header_, int(g));
            collect(r.groups_[g].footer_, int(g));
        }
        pisoPx_ = piso();
    }

    Document run()
    {
        data_->landscape = r_.landscape_;
        data_->paper = r_.paper_;
        data_->name = r_.name_;
        data_->firstPageNumber = r_.firstPage_;

        auto columns = std::make_shared<QHash<QString, int>>();
        const QStringList names = src_.columns();
        for (int i = 0; i < names.size(); ++i)
            columns->insert(names[i].toUpper(), i);

        QVariantList values;
        bool more = src_.fetch(values);
        if (more)
            current_ = Row(columns, values);
        startPage();
        std::vector<QVariant> keys;
        bool first = true;
        while (more) {
            std::vector<QVariant> k;
            for (const Group& g : r_.groups_)
                k.push_back(g.key_(current_));
            if (first) {
                openGroups(0, true);
            } else {
                size_t i = 0;
                while (i < k.size() && k[i] == keys[i])
                    ++i;
                if (i < k.size()) {
                    closeGroups(i);
                    openGroups(i, false);
                }
            }
            keys = std::move(k);
            first = false;
            for (const Band& b : r_.details_)
                place(b, current_);
            accumulate(current_);
            previous_ = current_;
            more = src_.fetch(values);
            if (more)
                current_ = Row(columns, values);
        }
        if (!first)
            closeGroups(0);
        place(r_.summary_, previous_);
        finishPage();
        closeScope(ReportScope);
        return Document(data_);
    }

private:
    enum { ReportScope = -1, PageScope = -2 };
    struct Acc
    {
        const Element* element;
        int scope;
        int decimals;
        money::Fracao total; // exact: rounded once, when printed
        bool overflow = false;
        qint64 count = 0;
        std::shared_ptr<QString> cell = std::make_shared<QString>();
    };

    void collect(const Band& b, int scope)
    {
        for (const Element& e : b.elements_) {
            if (e.kind_ != Element::Sum && e.kind_ != Element::Count)
                continue;
            bool digits = e.mask_.contains(u'0') || e.mask_.contains(u'#');
            accs_.push_back({&e, scope, digits ? maskDecimals(e.mask_) : 6});
            accIndex_[&e] = accs_.size() - 1;
        }
    }

    void resetScope(int scope)
    {
        for (Acc& a : accs_)
            if (a.scope == scope) {
                a.total = money::Fracao();
                a.overflow = false;
                a.count = 0;
                a.cell = std::make_shared<QString>();
            }
    }

    // A total rounded once to its last printed decimal, exact however far past 64 bits of cents
    // it went; past exact reach, a marker that says so rather than no figure or a wrong one.
    static QString textOf(const Acc& a)
    {
        if (a.element->kind_ == Element::Count)
            return formatUnits(a.count, 0, a.element->mask_);
        try {
            if (!a.overflow)
                return formatExact(money::arredonda_casas(a.total, a.decimals), a.element->mask_);
        } catch (const std::overflow_error&) {
        }
        return outOfReachText();
    }

    void closeScope(int scope)
    {
        for (Acc& a : accs_)
            if (a.scope == scope)
                *a.cell = textOf(a);
    }

    // Whether the totals of `b` are complete when it is laid out (a footer or the summary, after
    // the rows they add up), so a stretching one can be laid out as a figure of its own.
    bool totalsKnown(const Band& b) const
    {
        if (&b == &r_.summary_ || &b == &r_.pageFooter_)
            return true;
        return std::any_of(r_.groups_.cbegin(), r_.groups_.cend(), [&](const Group& g) { return &b == &g.footer_; });
    }

    QVariant valueOf(const Element& e, const Row& row) const
    {
        if (e.value_)
            return e.value_(row);
        if (!e.column_.isEmpty())
            return row.value(e.column_);
        return {};
    }

    void accumulate(const Row& row)
    {
        for (Acc& a : accs_) {
            ++a.count;
            if (a.element->kind_ != Element::Sum || a.overflow)
                continue;
            const QVariant v = valueOf(*a.element, row);
            if (v.metaType() == QMetaType::fromType<OutOfReach>()) {
                a.overflow = true;
                continue;
            }
            std::optional<money::Fracao> f = exactCents(v);
            if (!f && v.typeId() == QMetaType::QString) // a figure the statement gave as text
                f = exactCents(v.toDouble());
            if (!f && (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)) {
                a.overflow = true; // a double past any amount
                continue;
            }
            if (f) {
                try {
                    a.total = a.total + *f;
                } catch (const std::overflow_error&) {
                    a.overflow = true; // a marker rather than a wrong figure
                }
            }
        }
    }

    // How far a flowing band's elements move down: each stretching text that grew pushes what
    // lies wholly below it by its growth and by how far it was moved itself.
    struct Fluxo
    {
        struct Empurra { qreal fundo, quanto; };
        std::vector<Empurra> empurram;
        std::vector<const Element*> elementos;
        qreal maior = 0; // the most any element moved

        // The band's elements, from the top down where it flows, so what lies below a text is
        // laid out after it whatever the order it was added in.
        const std::vector<const Element*>& ordem(const Band& b)
        {
            for (const Element& e : b.elements_)
                elementos.push_back(&e);
            if (b.flow_)
                std::stable_sort(elementos.begin(), elementos.end(), [](const Element* a, const Element* c) {
                    return std::min(a->rect_.top(), a->rect_.bottom()) < std::min(c->rect_.top(), c->rect_.bottom());
                });
            return elementos;
        }

        qreal abaixo(const QRectF& r) const
        {
            qreal d = 0;
            for (const Empurra& e : empurram)
                if (e.fundo <= std::min(r.top(), r.bottom()) + 0.01)
                    d = std::max(d, e.quanto);
            return d;
        }
        void passou(const QRectF& antes, qreal desceu, qreal cresceu)
        {
            maior = std::max(maior, desceu);
            if (cresceu > 0.01)
                empurram.push_back({std::max(antes.top(), antes.bottom()), desceu + cresceu});
        }
    };

    // An element's font, its metrics and line height, worked out once per layout: a row's
    // bands would otherwise build them for every field.
    struct Fonte
    {
        QFont font;
        QFontMetricsF metrics;
        qreal lineHeight;
    };

    const Fonte& fonte(const Element& e) const
    {
        auto it = fonts_.find(&e);
        if (it == fonts_.end()) {
            QFont f = fontOf(e);
            QFontMetricsF fm(f, &measureDevice());
            const qreal lh = toMm(fm.height());
            it = fonts_.emplace(&e, Fonte{f, fm, lh}).first;
        }
        return it->second;
    }

    // A stretching figure on one line, in its own size or the largest one down to 5,5 pt that holds
    // it whole: the parts of a figure over two lines read as two figures. Only one wider than that
    // goes on over the lines of its place it needs (linhasDaFigura), in its own size. Their height.
    static qreal figura(std::vector<Prim>& out, const Prim& p, const QString& s, const QRectF& r, const Fonte& fe)
    {
        const qreal largura = toPx(r.width()) + 1;
        const qreal precisa = fe.metrics.horizontalAdvance(s);
        if (precisa > largura) {
            static const int piso = int(std::ceil(5.5 * measureDpi / 72));
            QFont f = p.font;
            // the width goes with the size: from just above the proportional one, downwards
            for (int px = std::min(p.font.pixelSize() - 1, int(p.font.pixelSize() * largura / precisa) + 1); px >= piso; --px) {
                f.setPixelSize(px);
                if (QFontMetricsF(f, &measureDevice()).horizontalAdvance(s) <= largura) {
                    Prim l = p;
                    l.font = f;
                    l.text = s;
                    l.rect = QRectF(r.x(), r.y(), r.width(), fe.lineHeight);
                    l.align = (p.align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
                    out.push_back(l);
                    return fe.lineHeight;
                }
            }
        }
        const QStringList linhas = linhasDaFigura(s, fe.metrics, largura);
        for (qsizetype i = 0; i < linhas.size(); ++i) {
            Prim l = p;
            l.text = linhas[i];
            l.rect = QRectF(r.x(), r.y() + qreal(i) * fe.lineHeight, r.width(), fe.lineHeight);
            l.align = (p.align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
            out.push_back(l);
        }
        return qreal(linhas.size()) * fe.lineHeight;
    }

    // The smallest size a value prints in, in the grid's pixels; 0: none set.
    int piso() const { return r_.minimumSize_ > 0 ? qRound(r_.minimumSize_ * measureDpi / 72) : 0; }

    // `s` over the lines the place `r` holds, in the largest size from the element's own down to
    // `piso` that shows it whole, words never split; at `piso` the lines that fit, the last one
    // ending in "…" (kept whole in Prim::whole).
    // A block of text (`partePalavras`) has its lines broken as typed and a word wider than the
    // place broken inside.
    static void emLinhas(std::vector<Prim>& out, const Prim& p, const QString& s, const QRectF& r, Qt::Alignment align, int piso,
                         bool partePalavras = false)
    {
        const qreal largura = toPx(r.width()) + 1;
        auto quebra = [&](const QFont& f, bool& cabe) {
            QStringList linhas;
            cabe = true;
            QTextLayout layout(s, f, &measureDevice());
            QTextOption opt;
            opt.setWrapMode(partePalavras ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::WordWrap);
            layout.setTextOption(opt);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(largura);
                if (line.naturalTextWidth() > largura)
                    cabe = false; // a word wider than the place
                QString l = s.mid(line.textStart(), line.textLength()).trimmed();
                l.remove(QChar::LineSeparator);
                linhas << l;
            }
            layout.endLayout();
            return linhas;
        };
        QFont f = p.font;
        QStringList linhas;
        qreal lh = 0;
        int cabem = 0;
        bool inteiro = false;
        for (int px = p.font.pixelSize(); px >= piso && !inteiro; --px) {
            f.setPixelSize(px);
            lh = toMm(QFontMetricsF(f, &measureDevice()).height());
            cabem = std::max(1, int((r.height() + 0.01) / lh));
            bool cabe = false;
            linhas = quebra(f, cabe);
            inteiro = cabe && linhas.size() <= cabem;
        }
        QString whole;
        if (!inteiro) {
            // no room left even at the floor: what fits, and the mark that more follows
            const QFontMetricsF fm(f, &measureDevice());
            linhas = linhas.mid(0, cabem);
            QString u = linhas.last();
            while (!u.isEmpty() && fm.horizontalAdvance(u + QChar(0x2026)) > largura)
                u.chop(1);
            linhas.last() = u.trimmed() + QChar(0x2026);
            whole = s;
            whole.replace(QChar::LineSeparator, u'\n');
        }
        const qreal altura = lh * qreal(linhas.size());
        qreal y = r.y() + (r.height() - altura) / 2;
        if (align & Qt::AlignTop)
            y = r.y();
        else if (align & Qt::AlignBottom)
            y = r.bottom() - altura;
        for (qsizetype i = 0; i < linhas.size(); ++i) {
            Prim l = p;
            l.font = f;
            l.text = linhas[i];
            l.rect = QRectF(r.x(), y + qreal(i) * lh, r.width(), lh);
            l.align = (align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
            if (i + 1 == linhas.size())
                l.whole = whole;
            out.push_back(l);
        }
    }

    QFont fontOf(const Element& e) const
    {
        QFont f = r_.font_;
        if (!e.family_.isEmpty())
            f.setFamilies({e.family_});
        if (e.size_ > 0)
            f.setPointSizeF(e.size_);
        if (e.bold_)
            f.setBold(true);
        if (e.italic_)
            f.setItalic(true);
        // Sized in pixels of the layout's grid, so every device draws the widths measured here.
        if (f.pointSizeF() > 0)
            f.setPixelSize(qRound(f.pointSizeF() * measureDpi / 72));
        f.setHintingPreference(QFont::PreferNoHinting);
        // Ligatures would reach the PDF as single glyphs ("ﬁ") that searches and copies miss.
        f.setStyleStrategy(QFont::PreferNoShaping);
        return f;
    }

    // The element's rect on the page's x axis with its defaults resolved.
    QRectF resolve(const Element& e) const
    {
        QRectF r = e.rect_;
        if (r.width() <= 0 && e.kind_ != Element::Line)
            r.setWidth(r_.contentWidth() - r.x());
        if (r.height() <= 0 && e.kind_ != Element::Line && e.kind_ != Element::Box)
            r.setHeight(fonte(e).lineHeight);
        return r.translated(r_.left_, 0);
    }

    // Height of a band without data (stretching texts at one line).
    qreal staticHeight(const Band& b) const
    {
        qreal h = b.height_;
        if (b.clipped_)
            return h;
        for (const Element& e : b.elements_)
            if (e.visible_)
                h = std::max(h, resolve(e).bottom());
        return h;
    }

    static Prim moldura(const QRectF& r, qreal pen)
    {
        Prim p;
        p.kind = Prim::Box;
        p.rect = r;
        p.penWidth = pen;
        return p;
    }

    std::vector<Prim> render(const Band& b, const Row& row, qreal& height)
    {
        std::vector<Prim> out;
        std::vector<size_t> toBottom;
        height = b.height_;
        Fluxo fluxo;
        for (const Element* pe : fluxo.ordem(b)) {
            const Element& e = *pe;
            if (!e.visible_)
                continue;
            if (e.toBottom_)
                toBottom.push_back(out.size());
            const Fonte& fe = fonte(e);
            const QFont& font = fe.font;
            QRectF r = resolve(e);
            const QRectF antes = r;
            const qreal desce = b.flow_ ? fluxo.abaixo(r) : 0;
            r.translate(0, desce);
            Prim p;
            p.rect = r;
            p.font = font;
            p.align = e.align_;
            p.color = e.color_;
            switch (e.kind_) {
            case Element::Text:
            case Element::Field: {
                QString s = e.kind_ == Element::Text ? e.text_ : formatValue(valueOf(e, row), e.mask_);
                if (e.wrap_ && !e.stretch_) {
                    // a block in a place of fixed height: whole in a smaller size while the
                    // floor allows, else what fits ending in "…"
                    emLinhas(out, p, comQuebras(s), r, (e.align_ & Qt::AlignHorizontal_Mask) | Qt::AlignTop,
                             pisoPx_ > 0 ? std::min(pisoPx_, font.pixelSize()) : font.pixelSize(), true);
                } else if (e.stretch_ && ehFigura(e.mask_)) {
                    r.setHeight(std::max(r.height(), figura(out, p, s, r, fe)));
                } else if (e.stretch_) {
                    const qreal lh = fe.lineHeight;
                    const QString t = comQuebras(s);
                    QTextLayout layout(t, font, &measureDevice());
                    iniciaQuebrando(layout);
                    int n = 0;
                    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine(), ++n) {
                        line.setLineWidth(toPx(r.width()));
                        Prim l = p;
                        l.text = t.mid(line.textStart(), line.textLength()).trimmed();
                        l.text.remove(QChar::LineSeparator);
                        l.rect = QRectF(r.x(), r.y() + n * lh, r.width(), lh);
                        l.align = (e.align_ & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
                        if (e.wrap_ && !e.stretch_ && (n + 2) * lh > r.height() + 0.01) {
                            // the last line that fits ends in "…" when more text follows
                            if (!t.mid(line.textStart() + line.textLength()).trimmed().isEmpty()) {
                                const QFontMetricsF& fm = fe.metrics;
                                QString u = l.text;
                                while (!u.isEmpty() && fm.horizontalAdvance(u + QChar(0x2026)) > toPx(r.width()))
                                    u.chop(1);
                                l.text = u.trimmed() + QChar(0x2026);
                                l.whole = s;
                            }
                            out.push_back(l);
                            ++n;
                            break;
                        }
                        out.push_back(l);
                    }
                    layout.endLayout();
                    if (e.stretch_)
                        r.setHeight(std::max(r.height(), n * lh));
                } else {
                    s.replace(u'\n', u' ');
                    s.remove(u'\r');
                    p.text = s;
                    // a one-line place too narrow for its text: the text in a smaller size, whole,
                    // rather than cut (the layouts that let a text grow give it stretch), never
                    // below the floor: there it goes over the lines its place holds
                    const qreal room = toPx(r.width()) + 1;
                    const qreal need = fe.metrics.horizontalAdvance(s);
                    if (need > room && font.pixelSize() > 1) {
                        QFont f = font;
                        f.setPixelSize(std::max(1, int(font.pixelSize() * room / need)));
                        while (f.pixelSize() > 1 && QFontMetricsF(f, &measureDevice()).horizontalAdvance(s) > room)
                            f.setPixelSize(f.pixelSize() - 1);
                        const int piso = std::min(pisoPx_, font.pixelSize());
                        if (pisoPx_ > 0 && f.pixelSize() < piso) {
                            emLinhas(out, p, s, r, e.align_, piso);
                            break;
                        }
                        p.font = f;
                    }
                    out.push_back(p);
                }
                break;
            }
            case Element::Sum:
            case Element::Count:
                if (e.stretch_ && ehFigura(e.mask_) && totalsKnown(b)) {
                    r.setHeight(std::max(r.height(), figura(out, p, textOf(accs_[accIndex_.at(&e)]), r, fe)));
                    break;
                }
                p.late = accs_[accIndex_.at(&e)].cell;
                out.push_back(p);
                break;
            case Element::PageNumber:
                p.pageNumber = true;
                p.text = e.text_;
                out.push_back(p);
                break;
            case Element::Image: {
                QImage img = e.image_;
                if (img.isNull() && (e.value_ || !e.column_.isEmpty()))
                    img = QImage::fromData(valueOf(e, row).toByteArray());
                if (img.isNull())
                    break;
                QSizeF fit = QSizeF(img.size()).scaled(r.size(), Qt::KeepAspectRatio);
                qreal x = r.x(), y = r.y();
                if (e.align_ & Qt::AlignRight) x = r.right() - fit.width();
                else if (e.align_ & Qt::AlignHCenter) x = r.x() + (r.width() - fit.width()) / 2;
                if (e.align_ & Qt::AlignBottom) y = r.bottom() - fit.height();
                else if (e.align_ & Qt::AlignVCenter) y = r.y() + (r.height() - fit.height()) / 2;
                p.kind = Prim::Image;
                p.rect = QRectF(QPointF(x, y), fit);
                p.image = img;
                out.push_back(p);
                break;
            }
            case Element::Line:
                p.kind = Prim::Line;
                if (e.fullWidth_)
                    p.rect = QRectF(r_.left_, e.rect_.y() + desce, r_.contentWidth(), 0);
                p.penWidth = e.penWidth_;
                out.push_back(p);
                break;
            case Element::Box:
                p.kind = Prim::Box;
                p.penWidth = e.penWidth_;
                p.fill = e.fill_;
                out.push_back(p);
                break;
            }
            if (e.frame_ > 0 && (e.kind_ == Element::Text || e.kind_ == Element::Field))
                out.push_back(moldura(r, e.frame_));
            height = std::max(height, e.kind_ == Element::Line ? std::max(r.top(), r.bottom()) : r.bottom());
            if (b.flow_)
                fluxo.passou(antes, desce, e.stretch_ ? r.height() - antes.height() : 0);
        }
        if (b.flow_)
            height = std::max(height, b.height_ + fluxo.maior);
        for (size_t i : toBottom)
            if (i < out.size() && out[i].kind == Prim::Line)
                out[i].rect.setBottom(height);
        if (b.clipped_) {
            height = b.height_;
            std::erase_if(out, [&](const Prim& p) { return std::max(p.rect.top(), p.rect.bottom()) > height + 0.01; });
        }
        QColor bg = b.background_;
        if (b.alternating_) {
            bool& toggle = b.toggle_ ? *b.toggle_ : toggles_[&b];
            bg = toggle ? b.second_ : b.first_;
            toggle = !toggle;
        }
        if (bg.isValid()) {
            Prim p;
            p.kind = Prim::Box;
            p.rect = QRectF(r_.left_, 0, r_.contentWidth(), height);
            p.fill = bg;
            out.insert(out.begin(), p);
        }
        return out;
    }

    void put(std::vector<Prim>&& prims)
    {
        auto& page = data_->pages.back();
        for (Prim& p : prims) {
            p.rect.translate(0, y_);
            page.push_back(std::move(p));
        }
    }

    // Places a band in the flow, on a new page when it does not fit (with `keepWith` mm
    // of what must follow it on the same page).
    void place(const Band& b, const Row& row, qreal keepWith = 0)
    {
        if (b.isEmpty() || (b.printIf_ && !b.printIf_(row)))
            return;
        if (y_ + staticHeight(b) + keepWith > limit_ + 0.01 && y_ > bodyTop_ + 0.01)
            newPage();
        qreal h = 0;
        auto prims = render(b, row, h);
        // a band that cannot fit even a page of its own starts here and goes on over the next
        if (y_ + h > limit_ + 0.01 && y_ > bodyTop_ + 0.01 && h <= limit_ - bodyTop_ + 0.01) {
            newPage();
            prims = render(b, row, h);
        }
        if (y_ + h > limit_ + 0.01) {
            putOverPages(prims, h);
            return;
        }
        put(std::move(prims));
        y_ += h;
    }

    // A band taller than the room left on the page: in parts over as many pages as it takes, each
    // page cut between two lines of text and above a picture, so a text longer than a page goes on
    // over the next instead of running past the foot. A box or rule across a cut is drawn in its
    // parts, one on each page.
    void putOverPages(const std::vector<Prim>& prims, qreal h)
    {
        const auto inteira = [](const Prim& p) { return p.kind == Prim::Text || p.kind == Prim::Image; };
        qreal de = 0; // the band's part from here down is still to place
        while (h - de > limit_ - y_ + 0.01) {
            qreal corte = de + (limit_ - y_);
            for (bool subiu = true; subiu;) {
                subiu = false;
                for (const Prim& p : prims)
                    if (inteira(p) && p.rect.top() >= de - 0.01 && p.rect.top() < corte - 0.01 && p.rect.bottom() > corte + 0.01) {
                        corte = p.rect.top();
                        subiu = true;
                    }
            }
            if (corte <= de + 0.01) {
                if (y_ <= bodyTop_ + 0.01)
                    break; // a picture or line taller than a whole page: as it is
                newPage();
                continue;
            }
            putPart(prims, de, corte, false);
            newPage();
            de = corte;
        }
        putPart(prims, de, h, true);
        y_ += h - de;
    }

    // The prims of a band between `de` and `ate` (the last part: all below `de`) at `y_`.
    void putPart(const std::vector<Prim>& prims, qreal de, qreal ate, bool ultima)
    {
        auto& page = data_->pages.back();
        for (const Prim& p : prims) {
            Prim q = p;
            const bool plana = p.kind == Prim::Line && std::abs(p.rect.top() - p.rect.bottom()) < 0.01;
            if (p.kind == Prim::Text || p.kind == Prim::Image || plana) {
                if ((de > 0 && p.rect.top() < de - 0.01) || (!ultima && p.rect.top() >= ate - 0.01))
                    continue;
            } else {
                // a box's or a slanted rule's stretch between the cuts
                const qreal topo = std::min(p.rect.top(), p.rect.bottom());
                const qreal y0 = de > 0 ? std::max(topo, de) : topo;
                const qreal y1 = ultima ? std::max(p.rect.top(), p.rect.bottom()) : std::min(std::max(p.rect.top(), p.rect.bottom()), ate);
                if (y1 - y0 < 0.01)
                    continue;
                if (p.kind == Prim::Line) {
                    const QPointF a = p.rect.topLeft(), b = p.rect.bottomRight();
                    const auto x = [&](qreal y) { return a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()); };
                    const bool desce = b.y() > a.y();
                    const qreal ya = desce ? y0 : y1, yb = desce ? y1 : y0;
                    q.rect = QRectF(QPointF(x(ya), ya), QPointF(x(yb), yb));
                } else {
                    q.rect.setTop(y0);
                    q.rect.setBottom(y1);
                }
            }
            q.rect.translate(0, y_ - de);
            page.push_back(std::move(q));
        }
    }

    void placeFixed(const Band& b, const Row& row)
    {
        if (b.isEmpty())
            return;
        qreal h = 0;
        put(render(b, row, h));
        y_ += h;
    }

    void startPage()
    {
        // a page holds about as many prims as the last one; growing it by reallocation costs more
        // than laying it out
        const size_t anterior = data_->pages.empty() ? 0 : data_->pages.back().size();
        data_->pages.emplace_back();
        data_->pages.back().reserve(anterior + anterior / 8);
        const bool firstPage = data_->pages.size() == 1;
        y_ = r_.top_;
        limit_ = paper_.height() - r_.bottom_ - (r_.pageFooter_.isEmpty() ? 0 : staticHeight(r_.pageFooter_));
        resetScope(PageScope);
        if (!(firstPage && r_.pageHeader_.fromSecondPage_))
            placeFixed(r_.pageHeader_, current_);
        if (firstPage)
            placeFixed(r_.title_, current_);
        if (!(firstPage && r_.columnHeader_.fromSecondPage_))
            placeFixed(r_.columnHeader_, current_);
        bodyTop_ = y_;
    }

    void finishPage()
    {
        if (!r_.pageFooter_.isEmpty()) {
            qreal h = 0;
            auto prims = render(r_.pageFooter_, previous_.isEmpty() ? current_ : previous_, h);
            y_ = paper_.height() - r_.bottom_ - h;
            put(std::move(prims));
        }
        closeScope(PageScope);
    }

    void newPage()
    {
        finishPage();
        startPage();
    }

    void openGroups(size_t from, bool firstRow)
    {
        const auto& groups = r_.groups_;
        for (size_t g = from; g < groups.size(); ++g)
            resetScope(int(g));
        if (!firstRow && groups[from].newPage_ && y_ > bodyTop_ + 0.01)
            newPage();
        // A header keeps the headers below it and the first row on its page.
        for (size_t g = from; g < groups.size(); ++g) {
            if (groups[g].header_.isEmpty())
                continue;
            qreal keep = staticHeight(r_.details_.front());
            for (size_t h = g + 1; h < groups.size(); ++h)
                keep += staticHeight(groups[h].header_);
            place(groups[g].header_, current_, keep);
        }
    }

    void closeGroups(size_t from)
    {
        for (size_t g = r_.groups_.size(); g-- > from;) {
            closeScope(int(g));
            place(r_.groups_[g].footer_, previous_);
        }
    }

    const Report& r_;
    DataSource& src_;
    std::shared_ptr<Document::Data> data_;
    QSizeF paper_;
    qreal y_ = 0, limit_ = 0, bodyTop_ = 0;
    Row current_, previous_;
    std::vector<Acc> accs_;
    std::map<const Element*, size_t> accIndex_;
    std::map<const Band*, bool> toggles_;
    mutable std::unordered_map<const Element*, Fonte> fonts_;
    int pisoPx_ = 0;
};

QStringList wrapLines(const QFont& font, const QString& text, qreal widthMm)
{
    QFont f = font;
    if (f.pointSizeF() > 0)
        f.setPixelSize(qRound(f.pointSizeF() * measureDpi / 72));
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferNoShaping);
    const QString t = comQuebras(text);
    QTextLayout layout(t, f, &measureDevice());
    iniciaQuebrando(layout);
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(toPx(widthMm));
        QString l = t.mid(line.textStart(), line.textLength()).trimmed();
        l.remove(QChar::LineSeparator);
        lines << l;
    }
    layout.endLayout();
    if (lines.isEmpty())
        lines << QString();
    return lines;
}

Document Report::run(DataSource& source) const { return Layouter(*this, source).run(); }

Document Report::run(db::Query& query) const
{
    auto src = fromQuery(query);
    return run(*src);
}

Document Report::run(const QStringList& columns, std::vector<QVariantList> rows) const
{
    auto src = fromRows(columns, std::move(rows));
    return run(*src);
}

Document Report::run() const { return run({}, {}); }

} // namespace report
