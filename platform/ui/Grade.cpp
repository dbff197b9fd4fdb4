/*
 * Shows result rows in a table whose columns size themselves, sort through SQL and remember their
 * layout. Rows enter the model in one reset, from a search or from the owner, and that reset
 * starts a fitting pass that widens figure columns at the cost of text columns. Three numberings
 * of a column meet here: its place in the column list, the view's logical column (one higher when
 * the tick column exists) and the visual position, so conversions go through the model. Flags
 * separate widths set by code from those the user drags, and no layout is written until a restore
 * has run. A header click only records the new order and signals, and the owner then searches
 * again.
 */
#include "platform/ui/Grade.h"

#include "platform/money/Decimal.h"

#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/MoneyEdit.h"

#include <QDate>
#include <QFont>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace ui {

// The header answers -1 for a section it does not have; the floor of 0 lets callers put the result
// straight into a max().
int largura_titulo(const QHeaderView* h, int coluna)
{
    return std::max(0, h->sectionSizeHint(coluna));
}

// Nines stand in for the widest digits. Money with 2 places gives "9.999.999,99", a plain number
// with 0 places "9999999", and kNumeroCurto is read as three places, "9999999,999".
QString maior_figura(int casas, bool dinheiro)
{
    if (casas == kNumeroCurto)
        casas = 3;
    return (dinheiro ? QStringLiteral("9.999.999") : QStringLiteral("9999999")) + (casas > 0 ? u',' + QString(casas, u'9') : QString());
}

int largura_celula(const QTableView* v, const QString& texto) { return largura_celula(v, texto, v->font()); }

int largura_celula(const QTableView* v, const QString& texto, const QFont& fonte)
{
    // the item's text margin each side, as the style draws it, and the grid line
    const int margem = v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1;
    // the cell elides a text whose laid-out width passes its room by a fraction of a pixel
    return int(std::ceil(QFontMetricsF(fonte).horizontalAdvance(texto))) + 2 * margem + 1;
}

// Works in two passes: first each figure column gets the larger of its base and its need, then the
// text columns are settled so that together they have given up exactly what is owed, as far as
// their minimum widths allow. Running it again with the same input changes nothing, because the
// amounts already ceded are counted in.
void AjusteFiguras::ajusta(const std::vector<std::pair<int, int>>& figuras, const std::vector<std::pair<int, int>>& textos)
{
    // setColumnWidth emits sectionResized at once, and the owners pass that on to escolhida().
    // Without this flag each fitted width would be taken as the user's choice and wipe the
    // bookkeeping. The rollback also covers the early returns below.
    const QScopedValueRollback<bool> dentro(ajustando_, true);
    for (const auto& [c, precisa] : figuras) {
        const int tem = v_->columnWidth(c);
        const auto b = bases_.find(c);
        // The width before any widening, not the present one, is the floor; otherwise a column
        // could grow but never come back.
        const int base = b != bases_.end() ? b->second : tem;
        const int alvo = std::max(base, precisa);
        if (alvo != tem)
            v_->setColumnWidth(c, alvo);
        // A base is remembered only while the column is wider than it. A column of 80 needing 110
        // is set to 110 with base 80; when it later needs 70 it returns to 80 and the entry goes.
        if (alvo > base)
            bases_[c] = base;
        else if (b != bases_.end())
            bases_.erase(b);
    }
    // a grid not yet laid out has no view to keep its columns in
    if (!v_->isVisible())
        return;
    int cresceu = 0, cedido = 0, soma = 0;
    for (const auto& [c, base] : bases_)
        cresceu += std::max(0, v_->columnWidth(c) - base);
    for (const auto& [c, d] : cedidos_)
        cedido += d;
    for (int c = 0; c < v_->model()->columnCount(); ++c)
        if (!v_->isColumnHidden(c))
            soma += v_->columnWidth(c);
    // The debt is the growth or the overflow, whichever is less, so columns too wide for other
    // reasons are not charged to the text. Adding back what was ceded keeps the sum stable: growth
    // 30, columns 620, view 600 gives 20; after the cut, 600 + 20 - 600 is again 20.
    const int deve = std::max(0, std::min(cresceu, soma + cedido - v_->viewport()->width()));
    // what the figures no longer need goes back to the text columns
    for (auto it = cedidos_.begin(); it != cedidos_.end() && cedido > deve;) {
        // Gives back no more than the surplus and no more than this column ceded. An entry that is
        // not used up means the surplus is gone, so the loop ends there.
        const int volta = std::min(cedido - deve, it->second);
        v_->setColumnWidth(it->first, v_->columnWidth(it->first) + volta);
        cedido -= volta;
        it->second -= volta;
        it = it->second == 0 ? cedidos_.erase(it) : std::next(it);
    }
    // Each round takes from the text column that is widest now, down to its minimum if need be,
    // then looks again. Only columns strictly above their minimum qualify, so every round takes at
    // least one pixel and the loop ends.
    while (cedido < deve) {
        const std::pair<int, int>* maior = nullptr;
        for (const auto& t : textos)
            if (!v_->isColumnHidden(t.first) && v_->columnWidth(t.first) > t.second
                && (!maior || v_->columnWidth(t.first) > v_->columnWidth(maior->first)))
                maior = &t;
        // No text column has anything left to give: the rest of the growth stays and the columns
        // run past the view.
        if (!maior)
            return;
        const int tira = std::min(deve - cedido, v_->columnWidth(maior->first) - maior->second);
        v_->setColumnWidth(maior->first, v_->columnWidth(maior->first) - tira);
        cedidos_[maior->first] += tira;
        cedido += tira;
    }
}

// Dropping both entries makes the present width the base of the next fit, and nothing ceded
// earlier is handed back to a column resized since.
void AjusteFiguras::escolhida(int coluna)
{
    if (ajustando_)
        return;
    bases_.erase(coluna);
    cedidos_.erase(coluna);
}

namespace {
// Keeps a plain table's figure columns fitted: owned by the table.
class FigurasTabela : public QObject
{
public:
    // The view is the QObject parent, so the fitter lives as long as the table and needs no owner
    // elsewhere. It connects to the model the view has now: the model must be set before, and one
    // set later is not followed.
    FigurasTabela(QTableView* v, std::vector<int> colunas) : QObject(v), v_(v), colunas_(std::move(colunas)), ajuste_(v)
    {
        QAbstractItemModel* m = v->model();
        for (auto sinal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connect(m, sinal, this, &FigurasTabela::pede);
        connect(m, &QAbstractItemModel::dataChanged, this, &FigurasTabela::pede);
        connect(m, &QAbstractItemModel::modelReset, this, &FigurasTabela::pede);
        connect(m, &QAbstractItemModel::layoutChanged, this, &FigurasTabela::pede);
        // Also fires for the fitter's own resizes; escolhida() ignores those while a fit is
        // running.
        connect(v->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c) { ajuste_.escolhida(c); });
        v->installEventFilter(this);
        ajusta();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // laid out at last: the figures' room can now be taken from the text columns
        if (o == v_ && (e->type() == QEvent::Show || e->type() == QEvent::Resize))
            pede();
        return QObject::eventFilter(o, e);
    }

private:
    // a table filled cell by cell is fitted once, after the fill
    void pede()
    {
        // One queued call serves all the changes that arrive before the event loop runs it:
        // filling 50 rows of 4 cells asks 200 times and fits once.
        if (pedido_)
            return;
        pedido_ = true;
        // With this object as the context, a call still queued when the table is destroyed is
        // dropped.
        QMetaObject::invokeMethod(this, [this] { ajusta(); }, Qt::QueuedConnection);
    }

    void ajusta()
    {
        // Cleared before the work, so a change arriving from here on can queue a fresh fit.
        pedido_ = false;
        const QAbstractItemModel* m = v_->model();
        const QHeaderView* h = v_->horizontalHeader();
        std::vector<std::pair<int, int>> figuras, textos;
        for (int c = 0; c < m->columnCount(); ++c) {
            // Stretched, fixed and content-sized sections get their width from the header, so only
            // interactive ones are fitted or asked to give room.
            if (v_->isColumnHidden(c) || h->sectionResizeMode(c) != QHeaderView::Interactive)
                continue;
            if (std::find(colunas_.begin(), colunas_.end(), c) == colunas_.end()) {
                // The minimum is the caption or 60 pixels, but never above the present width: with
                // a caption of 40, a column of 200 may go down to 60, while one of 50 has a
                // minimum of 50 and gives nothing.
                textos.emplace_back(c, std::min(h->sectionSize(c), std::max(largura_titulo(h, c), 60)));
                continue;
            }
            int precisa = largura_titulo(h, c);
            // Every row is measured as displayed, since a plain table says nothing about the
            // format of its figures. The cost grows with the rows, one more reason to fit once per
            // batch.
            for (int l = 0; l < m->rowCount(); ++l)
                precisa = std::max(precisa, largura_celula(v_, m->index(l, c).data(Qt::DisplayRole).toString()));
            figuras.emplace_back(c, precisa);
        }
        ajuste_.ajusta(figuras, textos);
    }

    QTableView* v_;
    std::vector<int> colunas_;
    AjusteFiguras ajuste_;
    bool pedido_ = false;
};
} // namespace

void figuras_inteiras(QTableView* v, const std::vector<int>& colunas)
{
    QVariantList marcadas;
    for (int c : colunas)
        marcadas << c;
    // Logical column numbers, readable from the table itself by code that has no access to the
    // fitter.
    v->setProperty("colunasFiguras", marcadas);
    new FigurasTabela(v, colunas);
}

// Sorts the visible columns into figures and text and hands both lists to the fitter. Numbers and
// dates are figures; what remains is text that may shrink to its caption or 120 pixels, whichever
// is wider.
void Grade::ajustaFiguras()
{
    const int linhas = modelo_->rowCount();
    std::vector<std::pair<int, int>> figuras, textos;
    for (int campo = 0; campo < int(modelo_->colunas().size()); ++campo) {
        const Coluna& col = modelo_->colunas()[size_t(campo)];
        const int c = modelo_->coluna(campo);
        if (isColumnHidden(c))
            continue;
        // Here the nominal width only tells whether the column is numeric; the width asked for
        // below comes from the rows.
        if (!larguraFigura(campo)) {
            if (const int data = larguraData(c)) // a date is a figure too, and as wide in every row
                figuras.emplace_back(c, data);
            else
                textos.emplace_back(c, std::max(largura_titulo(horizontalHeader(), c), 120));
            continue;
        }
        // a figure of fixed places is widest at the largest or the most negative value; the
        // shortest form of a number is not, so every row is read
        const QString campoLinha = col.campo.toUpper();
        QString maior;
        const QFontMetrics medida(fonteDasLinhas());
        // Keeps the widest text as displayed, so signs, separators and decimals count: "-1.234,50"
        // beats "1.234,50" although its value is smaller.
        auto considera = [&](int linha) {
            const QString t = modelo_->data(modelo_->index(linha, c), Qt::DisplayRole).toString();
            if (medida.horizontalAdvance(t) > medida.horizontalAdvance(maior))
                maior = t;
        };
        if (col.casas == kNumeroCurto) {
            for (int l = 0; l < linhas; ++l)
                considera(l);
        } else {
            int lmax = -1, lmin = -1;
            double vmax = 0, vmin = 0;
            for (int l = 0; l < linhas; ++l) {
                // Rows are read by upper-cased field name, as the model's data() does. Null values
                // are left out, so they do not pass for a zero.
                const QVariant v = modelo_->linhas()[size_t(l)].value(campoLinha);
                if (!v.isValid() || v.isNull())
                    continue;
                const double d = v.toDouble();
                if (lmax < 0 || d > vmax) {
                    vmax = d;
                    lmax = l;
                }
                if (lmin < 0 || d < vmin) {
                    vmin = d;
                    lmin = l;
                }
            }
            // Both indexes are set by the first value that is not null, so checking one covers the
            // other; with a single value they name the same row.
            if (lmax >= 0) {
                considera(lmax);
                considera(lmin);
            }
        }
        // no figure: back to the width the column was made with
        figuras.emplace_back(c, maior.isEmpty() ? 0 : largura_celula(this, maior, fonteDasLinhas()));
    }
    updateGeometries(); // the row header as wide as the rows now ask: the view left for the columns
    // The previous value is put back instead of false because this can run inside setMarcavel(),
    // whose model reset lands here while the flag is already up.
    const bool restaurando = restaurando_;
    restaurando_ = true; // the fitted widths are no layout the user chose
    ajuste_.ajusta(figuras, textos);
    restaurando_ = restaurando;
}

// While the grid is hidden the fitter widens figures but takes nothing from the text columns; this
// pass, with a real viewport width, settles that.
void Grade::showEvent(QShowEvent* e)
{
    QTableView::showEvent(e);
    ajustaFiguras();
}

// Money without a set number of places is measured with two, the same default the model uses to
// draw it, so the reserved width matches the cell text.
int Grade::larguraFigura(int campo) const
{
    const Coluna& col = modelo_->colunas()[size_t(campo)];
    if (!col.dinheiro && col.casas < 0 && col.casas != kNumeroCurto)
        return 0;
    return largura_celula(this, maior_figura(col.casas < 0 && col.dinheiro ? 2 : col.casas, col.dinheiro), fonteDasLinhas());
}

QFont Grade::fonteDasLinhas() const
{
    // a ticked row is drawn bold, and any row may be ticked
    QFont f = font();
    if (modelo_->negritoMarcadas())
        f.setBold(true);
    return f;
}

// The first value that is not null decides: any type but date or timestamp means 0. One date is
// enough to measure, as the format has a fixed length.
int Grade::larguraData(int coluna) const
{
    // a column's kind is told by its first values: a long list's empty columns are not read through
    constexpr int kLinhasLidas = 200;
    const int campo = modelo_->campo(coluna);
    if (campo < 0)
        return 0;
    const QString chave = modelo_->colunas()[size_t(campo)].campo.toUpper();
    const int linhas = std::min(modelo_->rowCount(), kLinhasLidas);
    for (int l = 0; l < linhas; ++l) {
        const QVariant v = modelo_->linhas()[size_t(l)].value(chave);
        if (v.isNull() || !v.isValid())
            continue;
        const int tipo = v.metaType().id();
        if (tipo != QMetaType::QDate && tipo != QMetaType::QDateTime)
            return 0;
        return largura_celula(this, modelo_->data(modelo_->index(l, coluna), Qt::DisplayRole).toString(), fonteDasLinhas());
    }
    return 0;
}

// Only ever widens: a column already wide enough, perhaps by the user's hand, keeps its width when
// the places change.
void Grade::setCasas(int campo, int casas)
{
    modelo_->setCasas(campo, casas);
    if (campo < 0 || campo >= int(larguras_.size()) || larguras_[size_t(campo)] >= larguraFigura(campo))
        return;
    larguras_[size_t(campo)] = larguraFigura(campo);
    setColumnWidth(modelo_->coluna(campo), larguras_[size_t(campo)]);
}

QString texto_celula(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    return v.toString();
}

QString texto_numero(double v, int casas)
{
    try {
        return money::Decimal::de_double(v).texto(casas);
    } catch (const std::exception&) {
        // Fixed notation from QString::number has a single point and no grouping, so replacing the
        // point yields the decimal comma.
        return QString::number(v, 'f', casas).replace(u'.', u',');
    }
}

// ---------------------------------------------------------------------------------------------

ModeloLinhas::ModeloLinhas(std::vector<Coluna> colunas, QObject* parent)
    : QAbstractTableModel(parent), colunas_(std::move(colunas))
{
}

// The tick list runs parallel to the rows, so it is rebuilt inside the same reset: new rows start
// unticked, and no view sees the two with different lengths.
void ModeloLinhas::setLinhas(std::vector<QVariantMap> linhas)
{
    beginResetModel();
    linhas_ = std::move(linhas);
    marcas_.assign(linhas_.size(), false);
    endResetModel();
}

void ModeloLinhas::setTitulo(int campo, const QString& titulo)
{
    if (campo < 0 || campo >= int(colunas_.size()))
        return;
    colunas_[size_t(campo)].titulo = titulo;
    Q_EMIT headerDataChanged(Qt::Horizontal, coluna(campo), coluna(campo));
}

void ModeloLinhas::setCasas(int campo, int casas)
{
    if (campo < 0 || campo >= int(colunas_.size()))
        return;
    colunas_[size_t(campo)].casas = casas;
    // With no rows there is no valid index to report. Naming the display role is what makes the
    // grid fit its figures again.
    if (!linhas_.empty())
        Q_EMIT dataChanged(index(0, coluna(campo)), index(int(linhas_.size()) - 1, coluna(campo)), {Qt::DisplayRole});
}

// Adding or removing column 0 shifts every other column by one, hence a full reset. Rows and ticks
// are kept.
void ModeloLinhas::setMarcavel(bool marcavel)
{
    if (marcavel == marcavel_)
        return;
    beginResetModel();
    marcavel_ = marcavel;
    endResetModel();
}

std::vector<int> ModeloLinhas::marcadas() const
{
    std::vector<int> r;
    for (size_t i = 0; i < marcas_.size(); ++i)
        if (marcas_[i])
            r.push_back(int(i));
    return r;
}

// Does nothing unless the tick column is on and the row exists. With bold ticks the whole row
// changes font and is reported; otherwise only the box is. The display role is left out, so a tick
// does not set off a fitting pass.
void ModeloLinhas::setMarcada(int linha, bool marcada)
{
    if (!marcavel_ || linha < 0 || linha >= int(marcas_.size()))
        return;
    marcas_[size_t(linha)] = marcada;
    if (negritoMarcadas_)
        Q_EMIT dataChanged(index(linha, 0), index(linha, columnCount() - 1), {Qt::CheckStateRole, Qt::FontRole});
    else
        Q_EMIT dataChanged(index(linha, 0), index(linha, 0), {Qt::CheckStateRole});
}

int ModeloLinhas::rowCount(const QModelIndex& p) const
{
    return p.isValid() ? 0 : int(linhas_.size());
}

int ModeloLinhas::columnCount(const QModelIndex& p) const
{
    return p.isValid() ? 0 : int(colunas_.size()) + (marcavel_ ? 1 : 0);
}

// Values are looked up by the upper-cased field name, so the rows' keys must be in upper case; a
// key that is absent reads as null and shows as an empty cell.
QVariant ModeloLinhas::data(const QModelIndex& i, int role) const
{
    if (!i.isValid() || i.row() >= int(linhas_.size()))
        return {};
    const int c = campo(i.column());
    if (c < 0)
        return role == Qt::CheckStateRole ? QVariant(marcas_[size_t(i.row())] ? Qt::Checked : Qt::Unchecked) : QVariant();
    const QVariantMap& l = linhas_[size_t(i.row())];
    const Coluna& col = colunas_[size_t(c)];
    switch (role) {
    case Qt::DisplayRole: {
        const QVariant v = l.value(col.campo.toUpper());
        if (v.isNull() || !v.isValid())
            return QString();
        // Order matters: money comes first because its places may be -1, which means two here but
        // "as it comes" for other values.
        if (col.dinheiro)
            return MoneyEdit::formata(v.toDouble(), col.casas >= 0 ? col.casas : 2);
        if (col.casas >= 0)
            return texto_numero(v.toDouble(), col.casas);
        // Fifteen significant digits hide the noise of binary fractions: 0.1 + 0.2 shows as 0,3
        // and 1.50 as 1,5.
        if (col.casas == kNumeroCurto)
            return QString::number(v.toDouble(), 'g', 15).replace(u'.', u',');
        return texto_celula(v);
    }
    case Qt::EditRole: return l.value(col.campo.toUpper());
    case Qt::TextAlignmentRole: return QVariant::fromValue(col.alinhamento);
    case Qt::FontRole: {
        if (!negritoMarcadas_ || !marcas_[size_t(i.row())])
            return {};
        // Only the weight is set on this font; the delegate fills in the rest from the view's own.
        QFont f;
        f.setBold(true);
        return f;
    }
    case Qt::ForegroundRole: {
        if (!cor_)
            return {};
        // An invalid colour from the callback means "no opinion": the empty answer leaves the
        // view's normal text colour.
        const QColor cor = cor_(l);
        return cor.isValid() ? QVariant(cor) : QVariant();
    }
    default: return {};
    }
}

// The tick is the only thing that can be edited; false for any other role or column tells the view
// nothing was stored.
bool ModeloLinhas::setData(const QModelIndex& i, const QVariant& v, int role)
{
    if (!i.isValid() || role != Qt::CheckStateRole || campo(i.column()) >= 0)
        return false;
    setMarcada(i.row(), v.toInt() == Qt::Checked);
    return true;
}

QVariant ModeloLinhas::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Vertical && role == Qt::DisplayRole)
        return QString(); // the row indicator carries no numbers
    if (o != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, o, role);
    const int c = campo(section);
    return c >= 0 && c < int(colunas_.size()) ? QVariant(colunas_[size_t(c)].titulo) : QVariant(QString());
}

Qt::ItemFlags ModeloLinhas::flags(const QModelIndex& i) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (i.isValid() && campo(i.column()) < 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

// ---------------------------------------------------------------------------------------------

Grade::Grade(std::vector<Coluna> colunas, QWidget* parent) : QTableView(parent)
{
    setObjectName(QStringLiteral("grid"));
    modelo_ = new ModeloLinhas(std::move(colunas), this);
    setModel(modelo_);
    // Listens to the model rather than to the mouse, so ticks set by code through setMarcada() are
    // announced as well.
    connect(modelo_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex&, const QModelIndex&, const QList<int>& papeis) {
                if (papeis.contains(Qt::CheckStateRole))
                    Q_EMIT marcasMudaram();
            });
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setFixedWidth(12); // the row indicator
    verticalHeader()->setDefaultSectionSize(20);
    QHeaderView* h = horizontalHeader();
    h->setSectionsClickable(true);
    h->setSectionsMovable(true);
    h->setCursor(Qt::PointingHandCursor);
    h->setStretchLastSection(false);
    h->setHighlightSections(false);
    // a column is never narrower than its caption, nor a number column than its widest figure,
    // whatever width it was declared with
    for (int c = 0; c < int(modelo_->colunas().size()); ++c)
        larguras_.push_back(std::max({modelo_->colunas()[size_t(c)].largura, largura_titulo(h, modelo_->coluna(c)), larguraFigura(c)}));
    // Runs before the resize handler is connected, so these first widths count neither as the
    // user's choice nor as a layout to save.
    for (int c = 0; c < int(larguras_.size()); ++c)
        setColumnWidth(modelo_->coluna(c), larguras_[size_t(c)]);

    // figures wider than the column was made for (a line total past 9.999.999,99) widen it as rows come
    connect(modelo_, &QAbstractItemModel::modelReset, this, [this] { ajustaFiguras(); });
    connect(modelo_, &QAbstractItemModel::rowsInserted, this, [this] { ajustaFiguras(); });
    connect(modelo_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex&, const QModelIndex&, const QList<int>& papeis) {
                // An empty role list means in Qt that anything may have changed, so it counts as a
                // change of text.
                if (papeis.isEmpty() || papeis.contains(Qt::DisplayRole))
                    ajustaFiguras();
            });

    connect(h, &QHeaderView::sectionClicked, this, [this](int c) { cabecalhoClicado(c); });
    connect(h, &QHeaderView::sectionResized, this, [this](int c, int, int largura) {
        ajuste_.escolhida(c);
        const int campo = modelo_->campo(c);
        // Hiding a section reports a resize to 0. Skipping it keeps the last real width, which is
        // what gets saved and used again.
        if (campo >= 0 && largura > 0)
            larguras_[size_t(campo)] = largura;
        gravaLayout();
    });
    connect(h, &QHeaderView::sectionMoved, this, [this] { gravaLayout(); });
}

void Grade::setLinhas(std::vector<QVariantMap> novas)
{
    modelo_->setLinhas(std::move(novas));
    if (linhas() > 0)
        setLinhaAtual(0);
}

// Gives -1 when there is no current cell or its row lies beyond the present rows, so callers can
// test one value before calling linha().
int Grade::linhaAtual() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() && i.row() < linhas() ? i.row() : -1;
}

void Grade::setLinhaAtual(int i)
{
    if (i < 0 || i >= linhas())
        return;
    // Uses the column at the left edge of the view, so a grid scrolled sideways does not jump back
    // to logical column 0. The header answers -1 when it has none there, hence the floor.
    const int c = std::max(0, horizontalHeader()->logicalIndexAt(0));
    setCurrentIndex(modelo_->index(i, c));
    selectRow(i);
}

void Grade::setMarcavel(bool marcavel)
{
    if (marcavel == modelo_->marcavel())
        return;
    // the model's new column count resets the header: the layout is carried over by hand
    QHeaderView* h = horizontalHeader();
    // Holds places in the column list, not logical columns, because the logical numbers change
    // with the reset below.
    std::vector<std::pair<int, bool>> ordem; // column, hidden; in the order shown
    for (int v = 0; v < h->count(); ++v) {
        const int c = modelo_->campo(h->logicalIndex(v));
        if (c >= 0)
            ordem.emplace_back(c, h->isSectionHidden(h->logicalIndex(v)));
    }
    const bool restaurando = restaurando_;
    restaurando_ = true;
    // The fitter's maps are keyed by logical column, so after the shift they would point at the
    // neighbouring columns.
    ajuste_.esquece();
    modelo_->setMarcavel(marcavel);
    // Visual position 0 is reserved for the tick box when it is on; the saved columns follow from
    // there in their old order.
    int visual = marcavel ? 1 : 0;
    for (const auto& [c, oculta] : ordem) {
        const int logico = modelo_->coluna(c);
        h->resizeSection(logico, larguras_[size_t(c)]);
        h->setSectionHidden(logico, oculta);
        h->moveSection(h->visualIndex(logico), visual++);
    }
    restaurando_ = restaurando;
    if (marcavel) {
        setColumnWidth(0, 24);
        horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    }
}

QString Grade::titulo(int campo) const
{
    return campo >= 0 && campo < int(colunas().size()) ? colunas()[size_t(campo)].titulo : QString();
}

// The text of `ordenacao` goes in as written, while a bare field name passes checkIdentifier
// first. " DESC" is appended once, after the whole expression: "UPPER(NOME)" descending gives "
// ORDER BY UPPER(NOME) DESC". at() throws if the sort index is outside the column list.
QString Grade::clausulaOrdem() const
{
    const Coluna& c = colunas().at(size_t(ordem_));
    // the sort comes from the fixed column list, never from typed text
    const QString expr = c.ordenacao.isEmpty() ? db::checkIdentifier(c.campo) : c.ordenacao;
    return QStringLiteral(" ORDER BY ") + expr + (decrescente_ ? QStringLiteral(" DESC") : QString());
}

void Grade::cabecalhoClicado(int coluna)
{
    const int c = modelo_->campo(coluna);
    if (!ordenavel_ || c < 0 || c >= int(colunas().size()))
        return;
    // The direction turns on every click, also when another column is chosen: from column 0
    // ascending, a click on column 2 sorts it descending. The rows stay as they are until the
    // owner reacts to the signal.
    decrescente_ = !decrescente_;
    ordem_ = c;
    Q_EMIT ordemMudou();
}

void Grade::keyPressEvent(QKeyEvent* k)
{
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        Q_EMIT confirmada();
        return;
    }
    const QString t = k->text();
    // Ctrl and Alt combinations and spaces are left to the table view. A printable character is
    // consumed even when no row matches, so the view's own keyboard search does not run on top of
    // this one.
    if (!campoDigitacao_.isEmpty() && t.size() == 1 && t[0].isPrint() && !t[0].isSpace()
        && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        for (int i = 0; i < linhas(); ++i)
            if (linha(i).value(campoDigitacao_).toString().startsWith(t, Qt::CaseInsensitive)) {
                setLinhaAtual(i);
                break;
            }
        return;
    }
    QTableView::keyPressEvent(k);
}

// Only records where the layout lives; restauraLayout() must follow, since nothing is read here
// and nothing is written before it has run.
void Grade::setLayoutIni(const QString& arquivo, const QString& secao)
{
    ini_ = arquivo;
    secao_ = secao;
}

void Grade::setCampoVisivel(int campo, bool visivel)
{
    if (campo >= 0 && campo < int(colunas().size()))
        setColumnHidden(modelo_->coluna(campo), !visivel);
}

bool Grade::campoVisivel(int campo) const
{
    return campo >= 0 && campo < int(colunas().size()) && !isColumnHidden(modelo_->coluna(campo));
}

std::vector<int> Grade::camposVisiveis() const
{
    std::vector<int> r;
    const QHeaderView* h = horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int c = modelo_->campo(h->logicalIndex(v));
        if (c >= 0 && !h->isSectionHidden(h->logicalIndex(v)))
            r.push_back(c);
    }
    return r;
}

// SETTINGS holds "FIELD:width" for each column in the order shown, with ":0" after a hidden one.
void Grade::restauraLayout()
{
    // Set even when there is no file or no saved text, so that the user's first change can create
    // the entry.
    layoutPronto_ = true;
    if (ini_.isEmpty())
        return;
    const QString v = ini::IniFile::value(ini_, secao_, QStringLiteral("SETTINGS"));
    if (v.isEmpty())
        return;
    // Each resize and move below fires the handlers that save the layout; without the flag a
    // half-applied layout would overwrite the one being read.
    restaurando_ = true;
    QHeaderView* h = horizontalHeader();
    int visual = modelo_->marcavel() ? 1 : 0;
    for (const QString& parte : v.split(u',', Qt::SkipEmptyParts)) {
        const QStringList cv = parte.split(u':');
        if (cv.size() < 2)
            continue;
        // "NOME:200,VALOR:90:0" makes NOME the first column at 200 and VALOR the second, 90 wide
        // but hidden. Names that match no column are skipped, and columns the text does not
        // mention end up after those it does.
        for (int c = 0; c < int(colunas().size()); ++c) {
            if (colunas()[size_t(c)].campo.compare(cv[0].trimmed(), Qt::CaseInsensitive) != 0)
                continue;
            const int logico = modelo_->coluna(c);
            bool ok = false;
            const int largura = cv[1].trimmed().toInt(&ok);
            // A width that is not a number from 1 to 4999 is ignored, but the entry's order and
            // visibility still apply.
            if (ok && largura > 0 && largura < 5000) {
                larguras_[size_t(c)] = largura;
                h->resizeSection(logico, largura);
            }
            h->setSectionHidden(logico, cv.size() > 2 && cv[2].trimmed() == QLatin1String("0"));
            if (visual < h->count())
                h->moveSection(h->visualIndex(logico), visual++);
            break;
        }
    }
    restaurando_ = false;
}

void Grade::gravaLayout()
{
    if (ini_.isEmpty() || !layoutPronto_ || restaurando_)
        return;
    QHeaderView* h = horizontalHeader();
    QStringList partes;
    for (int v = 0; v < h->count(); ++v) {
        const int logico = h->logicalIndex(v);
        const int c = modelo_->campo(logico);
        if (c < 0)
            continue;
        // The width comes from the remembered list because a hidden section measures 0 in the
        // header; that way it returns at its old size when shown.
        QString p = QStringLiteral("%1:%2").arg(colunas()[size_t(c)].campo).arg(larguras_[size_t(c)]);
        if (h->isSectionHidden(logico))
            p += QStringLiteral(":0");
        partes << p;
    }
    ini::IniFile::setValue(ini_, secao_, QStringLiteral("SETTINGS"), partes.join(u','));
}

// An empty statement or a refusal by the guard gives false. Without `mantem` the grid is emptied
// first, so old rows are not left under a search that failed, be it by refusal or by an exception.
bool Grade::pesquisa(db::Database& db, const db::Consulta& c, const db::Guarda& guarda, bool mantem)
{
    if (!mantem)
        setLinhas({});
    if (c.sql.isEmpty())
        return false;
    // -1 stands for no guard at all, while a negative limit from a guard becomes 0 and so stays on
    // the guarded path.
    const int limite = guarda ? std::max(0, guarda.limite()) : -1;
    if (limite >= 0) {
        auto linhas = db::le_guardado(db, c, clausulaOrdem(), limite);
        if (!linhas) {
            if (guarda.recusa)
                guarda.recusa();
            return false;
        }
        setLinhas(std::move(*linhas));
        return true;
    }
    QVariantHash p = c.parametros;
    // The parameters are copied because the query is const. With no guard, `plimite` is bound to
    // the largest int, so a statement that uses it as a row cap is in effect uncapped.
    p.insert(QStringLiteral("plimite"), std::numeric_limits<int>::max());
    // A query marked `ordenada` runs as written; appending the grid's clause would give it a
    // second ORDER BY.
    setLinhas(db::le_linhas(db, c.ordenada ? c.sql : c.sql + clausulaOrdem(), p));
    return true;
}

} // namespace ui
