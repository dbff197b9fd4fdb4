#include "platform/ui/GradeEditavel.h"

#include "platform/ui/MoneyEdit.h"

#include "platform/money/Decimal.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Grade.h"
#include "platform/ui/LimiteTexto.h"
#include "platform/ui/Messages.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <algorithm>
#include <exception>
#include <optional>

namespace ui {

namespace {

// The dates a date cell stores: a document's range, whatever a list's period may take.
bool data_guardavel(const QDate& d) { return d >= QDate(1900, 1, 1) && d <= QDate(2099, 12, 31); }

// A date cell's value read from what was typed or given: a null QVariant when cleared, a QDate
// when read, nothing when refused.
std::optional<QVariant> valor_data(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    std::optional<QDate> d;
    if (v.typeId() == QMetaType::QDate)
        d = v.toDate();
    else if (v.typeId() == QMetaType::QDateTime)
        d = v.toDateTime().date();
    else
        d = le_data(v.toString());
    if (!d)
        return std::nullopt;
    if (d->isNull())
        return QVariant();
    if (!data_guardavel(*d))
        return std::nullopt;
    return QVariant(*d);
}

} // namespace

ColunaEditavel coluna_data(const QString& campo, const QString& titulo, int largura, bool editavel)
{
    ColunaEditavel c{campo, titulo, largura, -1, editavel};
    c.data = true;
    return c;
}

class GradeEditavel::Modelo : public QAbstractTableModel
{
public:
    Modelo(GradeEditavel* g, std::vector<ColunaEditavel> c) : QAbstractTableModel(g), grade_(g), colunas_(std::move(c)) {}

    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(linhas_.size()); }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(colunas_.size()); }

    QVariant data(const QModelIndex& i, int role) const override
    {
        if (!i.isValid())
            return {};
        const ColunaEditavel& c = colunas_[size_t(i.column())];
        const QVariant v = linhas_[size_t(i.row())].value(c.campo);
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            if (!v.isValid() || v.isNull())
                return QString();
            // the cell's editor takes the figure without separators
            if (c.casas >= 0 && c.milhar && role == Qt::DisplayRole && v.canConvert<double>())
                return MoneyEdit::formata(v.toDouble(), c.casas);
            if (c.casas >= 0 && v.canConvert<double>())
                return texto_numero(v.toDouble(), c.casas);
            // a date cell shows its day, whatever column type it was read from
            return c.data && v.typeId() == QMetaType::QDateTime ? texto_celula(v.toDateTime().date()) : texto_celula(v);
        }
        if (role == Qt::TextAlignmentRole && c.casas >= 0)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }

    bool setData(const QModelIndex& i, const QVariant& v, int role) override
    {
        if (!i.isValid() || role != Qt::EditRole)
            return false;
        const ColunaEditavel& c = colunas_[size_t(i.column())];
        QVariant valor = v;
        if (c.data) {
            const auto d = valor_data(v);
            if (!d) {
                aviso(texto_data_invalida());
                return false; // the cell keeps its date
            }
            valor = *d;
        } else if (c.casas >= 0) {
            const QString t = v.toString().trimmed();
            if (t.isEmpty())
                valor = QVariant();
            else if (const auto d = money::Decimal::le(t))
                valor = d->toDouble();
            else {
                aviso(QStringLiteral("\"%1\" não é um número válido.").arg(t));
                return false; // the cell keeps its value
            }
        }
        if (grade_->aceita && !grade_->aceita(i.row(), c.campo, valor))
            return false;
        const QVariantMap antes = linhas_[size_t(i.row())];
        linhas_[size_t(i.row())][c.campo] = valor;
        Q_EMIT dataChanged(index(i.row(), 0), index(i.row(), columnCount() - 1));
        if (grade_->alterada) {
            try {
                grade_->alterada(i.row(), c.campo);
            } catch (const std::exception& e) {
                // a value the line's rules cannot take (beyond the exact range): the row as it was
                linhas_[size_t(i.row())] = antes;
                Q_EMIT dataChanged(index(i.row(), 0), index(i.row(), columnCount() - 1));
                aviso(QString::fromUtf8(e.what()));
                return false;
            }
        }
        return true;
    }

    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole && s < int(colunas_.size()))
            return colunas_[size_t(s)].titulo;
        return QAbstractTableModel::headerData(s, o, role);
    }

    Qt::ItemFlags flags(const QModelIndex& i) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (i.isValid() && colunas_[size_t(i.column())].editavel && grade_->editavel(colunas_[size_t(i.column())].campo))
            f |= Qt::ItemIsEditable;
        return f;
    }

    void poe(std::vector<QVariantMap> l)
    {
        beginResetModel();
        linhas_ = std::move(l);
        endResetModel();
    }
    void insere(const QVariantMap& l)
    {
        const int n = int(linhas_.size());
        beginInsertRows({}, n, n);
        linhas_.push_back(l);
        endInsertRows();
    }
    void tira(int i)
    {
        beginRemoveRows({}, i, i);
        linhas_.erase(linhas_.begin() + i);
        endRemoveRows();
    }

    GradeEditavel* grade_;
    std::vector<ColunaEditavel> colunas_;
    std::vector<QVariantMap> linhas_;
};

class GradeEditavel::Delegado : public QStyledItemDelegate
{
public:
    explicit Delegado(GradeEditavel* g) : QStyledItemDelegate(g), grade_(g) {}

    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        const ColunaEditavel& c = grade_->modelo_->colunas_[size_t(i.column())];
        if (c.data) {
            // the keys of a date box: the same mask, the same reading when left
            auto* e = new QLineEdit(pai);
            mascara_data(e);
            naoGravada(e);
            data_ = e;
            return e;
        }
        QWidget* e = QStyledItemDelegate::createEditor(pai, o, i);
        if (e && c.casas < 0)
            limita(e, grade_->tabela_, c.campo);
        else if (e)
            naoGravada(e); // a figure, read as a number
        return e;
    }

    // An open date cell holding a text its rule refuses: said, and the focus back in it.
    bool confere()
    {
        if (!retido())
            return true;
        recusa();
        return false;
    }

    // The open date cell holds a text its rule refuses: nothing may take it from its editor.
    bool retido() const { return data_ && data_->isVisible() && !aceita(data_->text()); }
    bool retem(const QWidget* editor) const { return editor && editor == data_ && retido(); }

    void setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const override
    {
        // the refusal is said by the editor, once: the line keeps its value
        if (retem(editor))
            return;
        QStyledItemDelegate::setModelData(editor, m, i);
    }

    void recusa()
    {
        recusa_.recusa(this, data_, [e = data_] {
            if (!e)
                return;
            const int livre = e->displayText().indexOf(u'_');
            if (livre >= 0)
                e->setCursorPosition(livre);
            else
                e->selectAll();
        });
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == data_ && data_) {
            bool sai = false;
            EndEditHint dica = NoHint;
            if (e->type() == QEvent::KeyPress) {
                const int k = static_cast<QKeyEvent*>(e)->key();
                sai = k == Qt::Key_Tab || k == Qt::Key_Backtab || k == Qt::Key_Return || k == Qt::Key_Enter;
                dica = k == Qt::Key_Tab ? EditNextItem : k == Qt::Key_Backtab ? EditPreviousItem : SubmitModelCache;
            } else if (e->type() == QEvent::FocusOut) {
                // a box (the message) or a popup takes the focus only for a while: a refused text stays
                // in its editor, which is neither committed nor closed under the box
                const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
                const bool dePassagem = r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason;
                if (recusa_.avisando() || (dePassagem && !aceita(data_->text())))
                    return false;
                sai = !dePassagem;
            }
            if (sai) {
                // refused in the cell: the editor stays open with what was typed, to be mended or undone by Esc
                if (!aceita(data_->text())) {
                    recusa();
                    return true;
                }
                // taken at once, a cleared cell too (the mask alone would keep blanks from leaving)
                QLineEdit* editor = data_;
                Q_EMIT commitData(editor);
                Q_EMIT closeEditor(editor, dica);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(o, e);
    }

private:
    static bool aceita(const QString& texto) { return valor_data(texto).has_value(); }

    GradeEditavel* grade_;
    mutable QPointer<QLineEdit> data_;
    RecusaData recusa_;
};

GradeEditavel::GradeEditavel(std::vector<ColunaEditavel> colunas, QWidget* parent) : QTableView(parent)
{
    modelo_ = new Modelo(this, std::move(colunas));
    setModel(modelo_);
    if (std::any_of(modelo_->colunas_.cbegin(), modelo_->colunas_.cend(), [](const ColunaEditavel& c) { return c.data; })) {
        delegado_ = new Delegado(this);
        setItemDelegate(delegado_);
    }
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // a column is never narrower than its caption, nor a number column than its widest figure,
    // whatever width it was declared with
    for (size_t i = 0; i < modelo_->colunas_.size(); ++i) {
        const ColunaEditavel& c = modelo_->colunas_[i];
        int largura = std::max(c.largura, largura_titulo(horizontalHeader(), int(i)));
        if (c.casas >= 0)
            largura = std::max(largura, largura_celula(this, maior_figura(c.casas, c.milhar)));
        setColumnWidth(int(i), largura);
    }
    // figures wider than the column was made for widen it as rows come
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c) { ajuste_.escolhida(c); });
    connect(modelo_, &QAbstractItemModel::modelReset, this, [this] { ajustaFiguras(); });
    connect(modelo_, &QAbstractItemModel::rowsInserted, this, [this] { ajustaFiguras(); });
    connect(modelo_, &QAbstractItemModel::dataChanged, this, [this] { ajustaFiguras(); });
}

void GradeEditavel::showEvent(QShowEvent* e)
{
    QTableView::showEvent(e);
    ajustaFiguras();
}

void GradeEditavel::ajustaFiguras()
{
    std::vector<std::pair<int, int>> figuras, textos;
    for (size_t i = 0; i < modelo_->colunas_.size(); ++i) {
        const ColunaEditavel& c = modelo_->colunas_[i];
        const int coluna = int(i);
        if (isColumnHidden(coluna))
            continue;
        if (c.casas < 0) {
            textos.emplace_back(coluna, std::max(largura_titulo(horizontalHeader(), coluna), 120));
            continue;
        }
        // the lines of a document are few: each figure is read as the cell shows it
        QString maior;
        for (int l = 0; l < quantidade(); ++l) {
            const QString t = modelo_->data(modelo_->index(l, coluna), Qt::DisplayRole).toString();
            if (fontMetrics().horizontalAdvance(t) > fontMetrics().horizontalAdvance(maior))
                maior = t;
        }
        // no figure: back to the width the column was made with
        figuras.emplace_back(coluna, maior.isEmpty() ? 0 : largura_celula(this, maior));
    }
    updateGeometries(); // the row header as wide as the rows now ask: the view left for the columns
    ajuste_.ajusta(figuras, textos);
}

const std::vector<ColunaEditavel>& GradeEditavel::colunas() const { return modelo_->colunas_; }

void GradeEditavel::setLinhas(std::vector<QVariantMap> linhas)
{
    modelo_->poe(std::move(linhas));
}

const std::vector<QVariantMap>& GradeEditavel::linhas() const { return modelo_->linhas_; }
int GradeEditavel::quantidade() const { return int(modelo_->linhas_.size()); }
const QVariantMap& GradeEditavel::linha(int i) const { return modelo_->linhas_.at(size_t(i)); }

void GradeEditavel::setLinha(int i, const QVariantMap& l)
{
    modelo_->linhas_.at(size_t(i)) = l;
    Q_EMIT modelo_->dataChanged(modelo_->index(i, 0), modelo_->index(i, modelo_->columnCount() - 1));
}

void GradeEditavel::acrescenta(const QVariantMap& l)
{
    modelo_->insere(l);
}

void GradeEditavel::remove(int i)
{
    if (i < 0 || i >= quantidade())
        return;
    modelo_->tira(i);
}

int GradeEditavel::linhaAtual() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

void GradeEditavel::setSomenteLeitura(bool sim, const QStringList& exceto)
{
    somenteLeitura_ = sim;
    editaveis_ = sim ? exceto : QStringList();
}

void GradeEditavel::tabela(const QString& tabela)
{
    if (!delegado_) {
        delegado_ = new Delegado(this);
        setItemDelegate(delegado_);
    }
    tabela_ = tabela;
}

bool GradeEditavel::confere() { return !delegado_ || delegado_->confere(); }

void GradeEditavel::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint dica)
{
    // only Esc closes a date cell holding a refused text: it gives the stored value back
    if (dica != QAbstractItemDelegate::RevertModelCache && delegado_ && delegado_->retem(editor))
        return;
    QTableView::closeEditor(editor, dica);
}

bool GradeEditavel::retido(bool diz)
{
    if (!delegado_ || !delegado_->retido())
        return false;
    if (diz)
        delegado_->recusa();
    return true;
}

void GradeEditavel::mousePressEvent(QMouseEvent* e)
{
    // a click elsewhere in the grid does not take a refused date from its cell (the editor, losing
    // the focus to it, said so)
    if (retido()) {
        e->accept();
        return;
    }
    QTableView::mousePressEvent(e);
}

void GradeEditavel::mouseReleaseEvent(QMouseEvent* e)
{
    // the press said it: the button let go after the message closed says nothing more
    if (retido(false)) {
        e->accept();
        return;
    }
    QTableView::mouseReleaseEvent(e);
}

bool GradeEditavel::editavel(const QString& campo) const { return !somenteLeitura_ || editaveis_.contains(campo); }

void GradeEditavel::keyPressEvent(QKeyEvent* e)
{
    // a key the date cell leaves to the grid (a row up or down) would move away from a refused text
    if (retido()) {
        e->accept();
        return;
    }
    const QModelIndex i = currentIndex();
    const bool celulaLivre = i.isValid() && editavel(modelo_->colunas_[size_t(i.column())].campo);
    if (somenteLeitura_ && !celulaLivre && e->key() != Qt::Key_Up && e->key() != Qt::Key_Down && e->key() != Qt::Key_Left
        && e->key() != Qt::Key_Right && e->key() != Qt::Key_Tab) {
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Down && !somenteLeitura_ && novaLinha && (quantidade() == 0 || (i.isValid() && i.row() == quantidade() - 1))) {
        acrescenta(novaLinha());
        setCurrentIndex(modelo_->index(quantidade() - 1, i.isValid() ? i.column() : 0));
        e->accept();
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && i.isValid() && state() != EditingState) {
        const ColunaEditavel& c = modelo_->colunas_[size_t(i.column())];
        if (c.busca && busca) {
            busca(i.row(), c.campo);
            e->accept();
            return;
        }
    }
    QTableView::keyPressEvent(e);
}

void GradeEditavel::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (retido(false)) {
        e->accept();
        return;
    }
    const QModelIndex i = indexAt(e->pos());
    if (i.isValid() && !somenteLeitura_ && modelo_->colunas_[size_t(i.column())].busca && busca) {
        busca(i.row(), modelo_->colunas_[size_t(i.column())].campo);
        return;
    }
    QTableView::mouseDoubleClickEvent(e);
}

} // namespace ui
