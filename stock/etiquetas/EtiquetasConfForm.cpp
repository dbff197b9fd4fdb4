/*
 * Builds the dialog that edits the label layout and the company's printer choice, and writes both
 * back together. The constructor creates the widgets, reads the stored values into l_ and lido_,
 * and has mostra() copy l_ onto the screen. Nothing flows back while the user types: gravar()
 * rebuilds l_ from the grid and the boxes, then hands it to grava_layout beside the untouched
 * lido_. kCampos says what a grid row stands for and aplica() which of its cells are in use, so
 * mostra() and gravar() have to agree on both.
 */
#include "stock/etiquetas/EtiquetasConfForm.h"

#include "core/DM.h"
#include "core/config.h"
#include "platform/db/Error.h"
#include "platform/ui/DecimalSpinBox.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using etiquetas::CampoTexto;

namespace {

// The order matters: the header labels follow it, the digits-only editor covers the run from
// CVertical to CLarga, and aplica() lets the last four columns fall to its default. NCol stays
// last because it is the column count.
enum Col { CCampo, CVisivel, CPrefixo, CVertical, CHorizontal, CFonte, CAltura, CFina, CLarga, CTipo, NCol };

// The grid's rows and the text field each stands for (none for the barcode).
const CampoTexto kCampos[] = {etiquetas::Codigo, etiquetas::Referencia, etiquetas::Descricao, etiquetas::NCampos,
                              etiquetas::Preco1, etiquetas::Preco2, etiquetas::Preco3, etiquetas::Obs, etiquetas::Outro};
// Must equal the number of entries in kCampos, with the NCampos entry at kLinhaBarras (index 3).
// That entry is a placeholder, so the row is tested before it is used as an index into l_.campos.
constexpr int kLinhas = 9;

// Tells whether a cell means something for its row. Row 0 (Codigo) uses Visível, Prefixo,
// Vertical, Horizontal and Fonte; row 3 (the barcode) uses Visível, Vertical, Horizontal, Altura,
// Barra Fina, Barra Larga and Tipo. The name column answers false because it is not editable.
bool aplica(int linha, int col)
{
    const bool barras = linha == TEtiquetasConfForm::kLinhaBarras;
    switch (col) {
    case CCampo: return false;
    case CVisivel: case CVertical: case CHorizontal: return true;
    case CPrefixo: return !barras && kCampos[linha] != etiquetas::Obs;
    case CFonte: return !barras;
    default: return barras;
    }
}

// "Vertical" to "Barra Larga" take digits only.
class DelegateNumeros : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Keeps the base class's editor and only adds a validator. Six digits at most (999999) fit an
    // int, so toInt() in gravar() does not overflow; an emptied cell is accepted and read back as
    // 0. Prefixo and Tipo stay free text.
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        QWidget* w = QStyledItemDelegate::createEditor(pai, o, i);
        if (auto* e = qobject_cast<QLineEdit*>(w); e && i.column() >= CVertical && i.column() <= CLarga)
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,6}"_s), e));
        return w;
    }
};

// Whole millimetres, as the layout keeps them.
QDoubleSpinBox* mm(QWidget* pai, const QString& nome)
{
    // A double spin box with zero decimals yields whole values, so gravar() drops no fraction when
    // it stores them.
    auto* s = new ui::DecimalSpinBox(pai);
    s->setObjectName(nome);
    s->setRange(0, 300);
    s->setDecimals(0);
    return s;
}

// Starts at 0; colunas_ raises its own minimum to 1 afterwards. setValue() clamps a stored value
// outside the range, and the clamped value is what gets saved: 0 labels per row shows, and is
// written, as 1.
QSpinBox* inteiro(QWidget* pai, const QString& nome, int max)
{
    auto* s = new QSpinBox(pai);
    s->setObjectName(nome);
    s->setRange(0, max);
    return s;
}

} // namespace

TEtiquetasConfForm::TEtiquetasConfForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"EtiquetasConfForm"_s);
    setWindowTitle(u"Etiquetas - Configurações"_s);
    auto* raiz = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    impressora_ = new QComboBox(this);
    impressora_->setObjectName(u"cb_impressora"_s);
    impressora_->addItems({etiquetas::jatoTinta, etiquetas::miniImpressoras});
    colunas_ = inteiro(this, u"ed_colunas"_s, 3);
    colunas_->setMinimum(1);
    horiz_ = inteiro(this, u"ed_horiz"_s, 999);
    vert_ = inteiro(this, u"ed_vert"_s, 9999);
    ui::linha(g, 0, {{u"Impressora:"_s, impressora_}, {u"Qtde de etiquetas por linha:"_s, colunas_}});
    ui::linha(g, 1, {{u"Espaço Horizontal:"_s, horiz_}, {u"Espaço entre Etiquetas ou Altura:"_s, vert_}});
    raiz->addLayout(g);

    grade_ = new QTableWidget(kLinhas, NCol, this);
    grade_->setObjectName(u"grade_campos"_s);
    grade_->setHorizontalHeaderLabels({u"Campo"_s, u"Visível"_s, u"Prefixo"_s, u"Vertical"_s, u"Horizontal"_s, u"Fonte"_s, u"Altura"_s,
                                       u"Barra Fina"_s, u"Barra Larga"_s, u"Tipo"_s});
    // setItemDelegate() does not take ownership, so the grid is also given as the delegate's
    // parent.
    grade_->setItemDelegate(new DelegateNumeros(grade_));
    grade_->horizontalHeader()->setSectionResizeMode(CCampo, QHeaderView::ResizeToContents);
    grade_->verticalHeader()->hide();
    for (int c = CVertical; c < NCol; ++c)
        grade_->setColumnWidth(c, 78);
    raiz->addWidget(grade_, 1);

    auto* grupos = new QHBoxLayout;
    QGridLayout* gj = nullptr;
    grupos->addWidget(ui::grupo(this, u"Configurações (Jato Tinta) - Configurações em Milímetros"_s, gj));
    topo_ = mm(this, u"ed_topo"_s);
    esq_ = mm(this, u"ed_esquerda"_s);
    dir_ = mm(this, u"ed_direita"_s);
    espaco_ = mm(this, u"ed_espacamento"_s);
    ui::linha(gj, 0, {{u"Margem Superior:"_s, topo_}, {u"Margem Esquerda:"_s, esq_}});
    ui::linha(gj, 1, {{u"Margem Direita:"_s, dir_}, {u"Espaçamento entre etiquetas (Horizontal):"_s, espaco_}});
    QGridLayout* gm = nullptr;
    grupos->addWidget(ui::grupo(this, u"Configurações (Mini Impressoras)"_s, gm));
    temp_ = inteiro(this, u"ed_temperatura"_s, 30);
    tipo_ = new QComboBox(this);
    tipo_->setObjectName(u"cb_tipo"_s);
    tipo_->addItems({u"Ppla"_s, u"Pplb"_s, u"Epl2"_s, u"ZPLII"_s});
    ui::linha(gm, 0, {{u"Temperatura:"_s, temp_}});
    ui::linha(gm, 1, {{u"Tipo:"_s, tipo_}});
    raiz->addLayout(grupos);

    auto* b = new QHBoxLayout;
    auto* btGravar = ui::botao(this, u"bt_gravar"_s, u"Gravar"_s);
    auto* cancelar = ui::botao(this, u"bt_cancelar"_s, u"Cancelar [ESC]"_s);
    b->addStretch();
    b->addWidget(btGravar);
    b->addWidget(cancelar);
    raiz->addLayout(b);
    connect(btGravar, &QPushButton::clicked, this, [this] { gravar(); });
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);

    // If the layout cannot be read, l_ and lido_ both keep their defaults and the form still opens
    // after the message.
    try {
        l_ = lido_ = etiquetas::le_layout(DM->Database);
        impressoraLida_ = config::impressora_etiquetas(DM->Database, DM->empresa());
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    // Outside the try so that it runs after a failed read too: it creates the grid's items, and
    // gravar() uses the Visível ones without a null check.
    mostra();
    resize(1000, 560);
}

void TEtiquetasConfForm::mostra()
{
    // Whatever is not miniImpressoras, an empty setting included, shows as the first entry.
    // impressoraPosta_ records the text shown, which lets gravar() tell a choice made by the user
    // from this fallback.
    impressora_->setCurrentIndex(impressoraLida_ == etiquetas::miniImpressoras ? 1 : 0);
    impressoraPosta_ = impressora_->currentText();
    colunas_->setValue(l_.colunas);
    // The "Espaço Horizontal" box edits maxDescricao; gravar() reads it back into the same member.
    horiz_->setValue(l_.maxDescricao);
    vert_->setValue(l_.vert);
    topo_->setValue(l_.topo);
    esq_->setValue(l_.esquerda);
    dir_->setValue(l_.direita);
    espaco_->setValue(l_.espacamento);
    temp_->setValue(l_.temperatura);
    // findText() gives -1 for a type that is not in the list; that becomes 0, so Ppla is shown and
    // a save stores Ppla.
    tipo_->setCurrentIndex(std::max(0, int(tipo_->findText(l_.tipo))));
    const QColor cinza = palette().color(QPalette::Window);
    for (int r = 0; r < kLinhas; ++r) {
        const bool barras = r == kLinhaBarras;
        const CampoTexto c = kCampos[r];
        // Starts as NCol empty strings, so the columns a row leaves unset can still be indexed
        // below.
        QStringList v(NCol);
        v[CCampo] = barras ? u"Código de Barras"_s : etiquetas::rotulo(c);
        if (barras) {
            v[CVertical] = QString::number(l_.barras.vert);
            v[CHorizontal] = QString::number(l_.barras.horiz);
            v[CAltura] = QString::number(l_.barras.altura);
            v[CFina] = QString::number(l_.barras.fina);
            v[CLarga] = QString::number(l_.barras.larga);
            v[CTipo] = l_.barras.tipo;
        } else {
            const etiquetas::Campo& f = l_.campos[c];
            v[CPrefixo] = f.prefixo;
            v[CVertical] = QString::number(f.vert);
            v[CHorizontal] = QString::number(f.horiz);
            v[CFonte] = QString::number(f.fonte);
        }
        for (int col = 0; col < NCol; ++col) {
            // The name column is let through explicitly because aplica() is false for it; the
            // Visível cell carries a check box and no text.
            auto* it = new QTableWidgetItem(col == CCampo || (aplica(r, col) && col != CVisivel) ? v[col] : QString());
            if (col == CVisivel) {
                // Without ItemIsEditable the box can be toggled but the cell opens no text editor.
                it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
                it->setCheckState((barras ? l_.barras.visivel : l_.campos[c].visivel) ? Qt::Checked : Qt::Unchecked);
            } else if (!aplica(r, col)) {
                // Enabled alone means neither selectable nor editable. Unused cells are greyed as
                // well; the name keeps the normal background.
                it->setFlags(Qt::ItemIsEnabled);
                if (col != CCampo)
                    it->setBackground(cinza);
            }
            grade_->setItem(r, col, it);
        }
    }
}

// Returns true and closes the dialog only when the write went through. After a db::Error the form
// stays open with the user's entries, and lido_ still holds the layout as first read, so a new
// attempt compares against the same state.
bool TEtiquetasConfForm::gravar()
{
    const auto n = [&](int r, int c) { return grade_->item(r, c) ? grade_->item(r, c)->text().toInt() : 0; };
    const auto t = [&](int r, int c) { return grade_->item(r, c) ? grade_->item(r, c)->text() : QString(); };
    for (int r = 0; r < kLinhas; ++r) {
        const bool visivel = grade_->item(r, CVisivel)->checkState() == Qt::Checked;
        if (r == kLinhaBarras) {
            // Filled by position, and the numbers in the middle are all ints: reordering the
            // members of the barcode struct would swap values here without a compile error. The
            // type is cut to 10 characters.
            l_.barras = {visivel, n(r, CVertical), n(r, CHorizontal), n(r, CAltura), n(r, CFina), n(r, CLarga), t(r, CTipo).left(10)};
            continue;
        }
        etiquetas::Campo& f = l_.campos[kCampos[r]];
        // Also filled by position. Obs has no prefix: its cell is closed by aplica(), and an empty
        // one is stored for it.
        f = {visivel, n(r, CVertical), n(r, CHorizontal), n(r, CFonte), kCampos[r] == etiquetas::Obs ? QString() : t(r, CPrefixo)};
    }
    l_.colunas = colunas_->value();
    l_.maxDescricao = horiz_->value();
    l_.vert = vert_->value();
    l_.topo = topo_->value();
    l_.esquerda = esq_->value();
    l_.direita = dir_->value();
    l_.espacamento = espaco_->value();
    l_.temperatura = temp_->value();
    l_.tipo = tipo_->currentText();
    try {
        // an empty setting shows as "Jato Tinta": left so, it stays as stored
        const QString imp = impressora_->currentText() == impressoraPosta_ ? impressoraLida_ : impressora_->currentText();
        etiquetas::grava_layout(DM->Database, l_, lido_, DM->empresa(), imp, impressoraLida_);
        DM->abre_empresa(DM->empresa()); // the settings row again, with its ETQ_IMP
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return false;
    }
    accept();
    return true;
}
