/*
 * Runs the product picker on top of ui::BuscaDialog. consulta() turns the search text, the order
 * and the price column into SQL, and entrega() passes the picked row to the receiver. Once a
 * target is set, entrega() refuses the row, and incluir() sends it to the target together with the
 * panel's figures. Those figures live in the boxes alone: painel() reads them into an ItemPainel,
 * the pricing functions or the target change it, and the result is written back. The target, the
 * price table and the origin must be set before the first search, because the query depends on
 * them.
 */
#include "registries/produtos/busca/BuscaProdForm.h"

#include "core/DM.h"
#include "core/config.h"
#include "core/helpers.h"
#include "core/programa.h"
#include "platform/db/Error.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/Figura.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "registries/produtos/produtos.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A column whose values the user may not see (prices without the right to them).
class SemTexto : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only the painted text goes blank; the delegate leaves the value in the model.
    QString displayText(const QVariant&, const QLocale&) const override { return {}; }
};

// Numbers of the grid with a fixed count of decimals and Brazilian separators; with none, in
// their shortest form.
class Numeros : public QStyledItemDelegate
{
public:
    Numeros(int casas, QObject* parent) : QStyledItemDelegate(parent), casas_(casas) {}
    QString displayText(const QVariant& v, const QLocale& l) const override
    {
        // A null shows as an empty cell, so a missing figure is not mistaken for zero.
        if (v.isNull() || !v.isValid())
            return {};
        bool ok = false;
        const double d = v.toDouble(&ok);
        // A value that does not convert to a number keeps its ordinary text.
        if (!ok)
            return QStyledItemDelegate::displayText(v, l);
        return casas_ > 0 ? ui::MoneyEdit::formata(d, casas_) : numero_curto(d);
    }

private:
    int casas_;
};

// The form's place and size, kept in FORM.INI of the current folder.
QString arquivo_form()
{
    return QDir::current().filePath(QStringLiteral("FORM.INI"));
}
const QString kSecaoForm = QStringLiteral("BuscaProdForm");

// What a box reads, an empty one as 0 (a text it refuses is stopped before: `confere`).
money::Decimal numero(const ui::MoneyEdit* e)
{
    return e->exato().value_or(money::Decimal());
}

ui::MoneyEdit* caixa(QWidget* pai, const char* nome, int casas, int largura)
{
    auto* e = new ui::MoneyEdit(pai, casas);
    e->setObjectName(QString::fromLatin1(nome));
    e->setFixedWidth(largura);
    return e;
}

} // namespace

TBuscaProdForm::TBuscaProdForm(QWidget* parent)
    : ui::BuscaDialog(DM->Database, QStringLiteral("Localizar Produto"),
                      {QStringLiteral("Descrição"), QStringLiteral("Código"), QStringLiteral("Referência"),
                       QStringLiteral("Código Forne.")},
                      {{QStringLiteral("NPROD"), QStringLiteral("Código"), 80},
                       {QStringLiteral("REFORIGI"), QStringLiteral("Referência"), 90},
                       {QStringLiteral("NPROD_FORNE"), QStringLiteral("Código Forne."), 90},
                       {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 330},
                       {QStringLiteral("MARCA"), QStringLiteral("Marca"), 110},
                       {QStringLiteral("QTDEDISP"), QStringLiteral("Estoque"), 70, Qt::AlignCenter},
                       {QStringLiteral("VALOR"), QStringLiteral("Valor"), 90, Qt::AlignRight | Qt::AlignVCenter},
                       {QStringLiteral("CLASSE"), QStringLiteral("Classe"), 175},
                       {QStringLiteral("CATEGORIA"), QStringLiteral("Categoria"), 110}},
                      parent)
{
    setObjectName(QStringLiteral("BuscaProdForm"));
    resize(1000, 560);
    setOrdem(ColDescricao);
    setCampoDigitacao(QStringLiteral("DESCRICAO"));
    setFicaSemEscolha(true); // "OK" without a row does nothing
    setLayoutIni(arquivo_programa(QStringLiteral("tabelas.ini")), QStringLiteral("PRODUTOSBUSCA"));
    setGuarda({limite_busca, [] {
                   ui::mensagem(QStringLiteral("Sua busca retornou mais de %1 registros.\rRedefina a busca e tente novamente.")
                                    .arg(limite_busca()),
                                QStringLiteral("ATENÇÃO"), ui::Icon::Error);
               }});

    // the panel "Incluir Produto", hidden unless a multi-add caller shows it
    painel_ = new QGroupBox(QStringLiteral("Incluir Produto"), this);
    painel_->setObjectName(QStringLiteral("gb_incluir"));
    // Zero configured decimals still give the price boxes 2, while the grid's value column
    // receives the zero and shows the shortest form.
    const int casas = config::casas_decimais_produto();
    qtde_ = caixa(painel_, "tx_qtde", 3, 110);
    unitario_ = caixa(painel_, "tx_unitario", casas > 0 ? casas : 2, 100);
    total_ = caixa(painel_, "tx_total", casas > 0 ? casas : 2, 100);
    total_->setReadOnly(true);
    total_->setFocusPolicy(Qt::NoFocus);
    descv_ = caixa(painel_, "tx_descv", 2, 90);
    descp_ = caixa(painel_, "tx_descp", 2, 70);
    incluir_ = new QPushButton(QStringLiteral("Incluir\n(Alt + Enter)"), painel_);
    incluir_->setObjectName(QStringLiteral("bt_incluir"));
    // Qt lets Enter press an auto-default button of a dialog, which here would add an item the
    // user did not ask for.
    incluir_->setAutoDefault(false);
    incluir_->setMinimumHeight(40);

    // Stacks a label over w, with an optional suffix at its right. The layout moves w out of the
    // panel into the new container c, and setAlvo() relies on that when it swaps the quantity box.
    const auto campo = [](QWidget* pai, const QString& rotulo, QWidget* w, const QString& depois = QString()) {
        auto* c = new QWidget(pai);
        auto* v = new QVBoxLayout(c);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(2);
        v->addWidget(new QLabel(rotulo, c));
        auto* h = new QHBoxLayout;
        h->setSpacing(2);
        h->addWidget(w);
        if (!depois.isEmpty())
            h->addWidget(new QLabel(depois, c));
        v->addLayout(h);
        return c;
    };
    precos_ = new QWidget(painel_);
    auto* hp = new QHBoxLayout(precos_);
    hp->setContentsMargins(0, 0, 0, 0);
    hp->addWidget(campo(precos_, QStringLiteral("Unitário"), unitario_));
    hp->addWidget(campo(precos_, QStringLiteral("Total"), total_));
    hp->addWidget(campo(precos_, QStringLiteral("Desconto"), descv_));
    hp->addWidget(campo(precos_, QStringLiteral(" "), descp_, QStringLiteral("%")));
    auto* hpainel = new QHBoxLayout(painel_);
    hpainel->addWidget(campo(painel_, QStringLiteral("Qtde"), qtde_));
    hpainel->addWidget(precos_);
    hpainel->addStretch(1);
    hpainel->addWidget(incluir_);
    painel_->setVisible(false);

    imagem_ = new QLabel(this);
    imagem_->setObjectName(QStringLiteral("im_produto"));
    imagem_->setFixedSize(120, 90);
    imagem_->setFrameShape(QFrame::StyledPanel);
    imagem_->setAlignment(Qt::AlignCenter);

    auto* baixo = new QHBoxLayout;
    baixo->addWidget(painel_);
    baixo->addStretch(1);
    baixo->addWidget(imagem_);
    // The index counts the items of the base dialog's own layout, so a change in their order there
    // moves this row as well.
    if (auto* v = qobject_cast<QVBoxLayout*>(layout()))
        v->insertLayout(2, baixo);

    qtde_->setValue(1.0);
    unitario_->setValue(0.0);
    mostraPainel(ItemPainel{}, true);

    grade_->installEventFilter(this);
    // The view does not take ownership of a column delegate; the grid as parent is what frees it.
    grade_->setItemDelegateForColumn(ColValor, new Numeros(casas, grade_));
    const int casasQtde = config::casas_decimais_qtde_produto();
    grade_->setItemDelegateForColumn(ColEstoque, new Numeros(casasQtde, grade_));
    // This binds to the selection model the grid has now. Giving the grid another model would
    // create a new selection model, and linhaMudou() would no longer be called.
    connect(grade_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { linhaMudou(); });
    connect(incluir_, &QPushButton::clicked, this, [this] { incluir(); });
    // The flag tells digitado() which discount box leads: the percentage for these three, the
    // amount for descv_. total_ is read-only and needs no handler.
    for (ui::MoneyEdit* e : {qtde_, unitario_, descp_})
        connect(e, &QLineEdit::textEdited, this, [this] { digitado(false); });
    connect(descv_, &QLineEdit::textEdited, this, [this] { digitado(true); });

    ini::IniFile form(arquivo_form());
    const int largura = form.readInt(kSecaoForm, QStringLiteral("Width"));
    const int altura = form.readInt(kSecaoForm, QStringLiteral("Height"));
    // The stored place counts only when both sides exceed 100; a stored 1000 by 80 leaves the
    // default size and position as they are.
    if (largura > 100 && altura > 100) {
        resize(largura, altura);
        move(form.readInt(kSecaoForm, QStringLiteral("Left")), form.readInt(kSecaoForm, QStringLiteral("Top")));
    }
}

TBuscaProdForm::~TBuscaProdForm() = default;

// The target is not owned and must stay alive while it is set here. A null one brings back the
// single pick by swapping the panel for "OK", but a quantity box already replaced by the
// ten-decimal one stays.
void TBuscaProdForm::setAlvo(AlvoProduto* alvo)
{
    alvo_ = alvo;
    painel_->setVisible(alvo != nullptr);
    ok_->setVisible(alvo == nullptr);
    if (!alvo)
        return;
    const PainelAlvo painel = alvo->painel(regras());
    const bool comPrecos = painel.com_precos;
    precos_->setVisible(comPrecos);
    if (!comPrecos) {
        // production and composition take quantities with ten decimals
        const QVariant q = qtde_->value();
        // caixa() fixes the decimals when it creates a box, so a new box takes the old one's
        // place. The value is saved beforehand, and textEdited is connected again because deleting
        // the old box ends its connection. The parent is the container made by campo, and
        // replaceWidget also searches the row nested in that container's layout.
        QWidget* dono = qtde_->parentWidget();
        auto* novo = caixa(dono, "tx_qtde", 10, 160);
        delete dono->layout()->replaceWidget(qtde_, novo); // the layout hands its old item over
        delete qtde_;
        qtde_ = novo;
        qtde_->setValue(q);
        connect(qtde_, &QLineEdit::textEdited, this, [this] { digitado(false); });
    }
    const bool fixo = painel.preco_fixo;
    // Read-only stops the user alone: linhaMudou() still fills in the price of the current row.
    unitario_->setReadOnly(fixo);
    unitario_->setCursor(fixo ? Qt::ForbiddenCursor : Qt::IBeamCursor);
}

void TBuscaProdForm::pesquisa(const QString& texto)
{
    texto_->setText(texto);
    pesquisar();
}

void TBuscaProdForm::escondePrecos()
{
    // Takes the place of the Numeros delegate, which remains a child of the grid until the grid is
    // destroyed.
    grade_->setItemDelegateForColumn(ColValor, new SemTexto(grade_));
}

void TBuscaProdForm::setColunaVisivel(int coluna, bool visivel)
{
    grade_->setCampoVisivel(coluna, visivel);
}

// Builds a new copy on each call, so the title, the query and the inclusion do not share one. The
// tables are numbered from 1 in the configuration and from 0 here: tabelas[0] is table 1.
RegrasItem TBuscaProdForm::regras() const
{
    RegrasItem r;
    for (int i = 0; i < 3; ++i)
        r.tabelas[i] = config::nome_tabela_preco(i + 1);
    r.permite_negativo = config::permite_estoque_negativo();
    r.reserva = config::reserva_estoque();
    r.info_produto = config::info_produto_orcamento();
    r.altera_preco_venda = config::altera_preco_venda();
    r.altera_preco_orcamento = config::altera_preco_orcamento();
    return r;
}

QString TBuscaProdForm::tabelaAlvo() const
{
    // With a target, its own price table wins and the one from setTabelaPreco() is ignored.
    return alvo_ ? alvo_->tabela_preco() : tabelaPreco_;
}

void TBuscaProdForm::showEvent(QShowEvent* e)
{
    ui::BuscaDialog::showEvent(e);
    const RegrasItem r = regras();
    const std::optional<PainelAlvo> painel = alvo_ ? std::optional(alvo_->painel(r)) : std::nullopt;
    // The title waits until the picker shows because the target and the price table arrive after
    // construction. It must come from the same coluna_valor arguments as in consulta(), or the
    // heading would name another price than the one listed.
    grade_->setTitulo(ColValor, coluna_valor(painel ? &*painel : nullptr, tabelaAlvo(), r).titulo);
    // A text already present, as after pesquisa(), puts the keyboard on the results instead of the
    // search box.
    if (!texto_->text().isEmpty())
        grade_->setFocus();
}

// Accepting, rejecting and the window's close button all end in done(), so the place is kept
// whichever way the picker closes.
void TBuscaProdForm::done(int r)
{
    ini::IniFile form(arquivo_form());
    form.write(kSecaoForm, QStringLiteral("Left"), QString::number(x()));
    form.write(kSecaoForm, QStringLiteral("Top"), QString::number(y()));
    form.write(kSecaoForm, QStringLiteral("Width"), QString::number(width()));
    form.write(kSecaoForm, QStringLiteral("Height"), QString::number(height()));
    form.saveAs(arquivo_form());
    ui::BuscaDialog::done(r);
}

db::Consulta TBuscaProdForm::consulta(int criterio, const QString& texto)
{
    const RegrasItem r = regras();
    const std::optional<PainelAlvo> painel = alvo_ ? std::optional(alvo_->painel(r)) : std::nullopt;
    PesquisaProduto p;
    p.empresa = DM->empresa();
    p.origem = origem;
    // The constructor offers four criteria, so the index is held within 0 to 3 before the cast: -1
    // becomes 0 and 7 becomes 3. The order of the enum has to match the order of those labels.
    p.criterio = static_cast<CriterioBuscaProduto>(std::clamp(criterio, 0, 3));
    p.texto = texto;
    p.campo_valor = coluna_valor(painel ? &*painel : nullptr, tabelaAlvo(), r).campo;
    p.ordem = ordem();
    p.decrescente = decrescente();
    QVariantHash par;
    // Fills par with the values for the SQL, so it has to run before the result is put together.
    const QString sql = sql_busca_produtos(p, par);
    return {sql, par, true};
}

// False means the row was not taken: a target is set, the supplier's code was cancelled or the
// receiver threw a db::Error. Without a receiver the row is accepted and nobody is told.
bool TBuscaProdForm::entrega(const QVariantMap& l)
{
    if (alvo_)
        return false; // multi-add callers take products through "Incluir" only
    const ProdutoEscolhido p = produto_da_linha(l);
    if (origem == u"compras_associar") {
        // The prompt edits a copy, so cancelling leaves codforne as proposed. The answer is stored
        // before the receiver runs, because the receiver reads it from the picker it is given.
        QString t = codforne;
        if (!ui::textoEntrada(this, QStringLiteral("Código do Fornecedor"),
                              QStringLiteral("Digite o código do produto do fornecedor para associar ao produto:"), t))
            return false; // cancelled: nothing associated, the picker stays open
        codforne = t;
    }
    if (receptor_) {
        try {
            receptor_->recebe_produto(p, *this);
        } catch (const db::Error& e) {
            ui::erro(e.message());
            return false;
        }
    }
    return true;
}

ItemPainel TBuscaProdForm::painel() const
{
    ItemPainel p;
    p.qtde = numero(qtde_);
    p.valor = numero(unitario_);
    p.total = numero(total_);
    p.descv = numero(descv_);
    p.descp = numero(descp_);
    return p;
}

// Leaves quantity and unit price alone; a caller that changed them writes those boxes itself.
void TBuscaProdForm::mostraPainel(const ItemPainel& p, bool comDesconto)
{
    total_->setExato(p.total);
    if (comDesconto) {
        descv_->setExato(p.descv);
        descp_->setExato(p.descp);
    }
}

// Recalculates the panel after a keystroke or a change of row. With desconto true the typed amount
// leads and the percentage follows; with false the percentage leads and the amount follows. The
// total is rewritten in both cases.
void TBuscaProdForm::digitado(bool desconto)
{
    // a text a box refuses changes nothing: the panel keeps its last figures
    for (const ui::MoneyEdit* m : {qtde_, unitario_, total_, descv_, descp_})
        if (!m->valida())
            return;
    ItemPainel p = painel();
    if (desconto) {
        // The user is typing in this box, so it is written only when the calculation returned
        // another figure. Setting an equal one would replace the text under the cursor.
        const money::Decimal typed = p.descv;
        painel_desconto_digitado(p);
        descp_->setExato(p.descp);
        if (p.descv != typed)
            descv_->setExato(p.descv);
    } else {
        // The percentage box gets the same care, since it may be the one being typed in.
        const money::Decimal typed = p.descp;
        painel_digitado(p);
        descv_->setExato(p.descv);
        if (p.descp != typed)
            descp_->setExato(p.descp);
    }
    total_->setExato(p.total);
}

// The picture follows the row in both modes, the price only with a target. When preco_painel gives
// no price, the unit price box keeps its figure.
void TBuscaProdForm::linhaMudou()
{
    const int i = linhaAtual();
    mostraImagem(i);
    if (i < 0 || !alvo_)
        return;
    // The qualified name is needed because the public field linha hides the base's method of the
    // same name.
    const ProdutoEscolhido p = produto_da_linha(ui::BuscaDialog::linha(i));
    const RegrasItem r = regras();
    if (const std::optional<documentos::Decimal> preco = preco_painel(alvo_->painel(r), tabelaAlvo(), r, p))
        unitario_->setExato(*preco);
    // Filling a box from code does not emit textEdited, so the total and the discount amount are
    // brought up to date by hand.
    digitado(false);
}

void TBuscaProdForm::mostraImagem(int i)
{
    QPixmap figura;
    if (i >= 0) {
        const QVariantMap l = ui::BuscaDialog::linha(i);
        const QString arquivo = arquivo_imagem(config::pasta_anexos_produto(), l.value(QStringLiteral("IMAGEM")).toString(),
                                               l.value(QStringLiteral("IMAGEMEXT")).toString());
        if (!arquivo.isEmpty() && QFileInfo::exists(arquivo))
            figura.load(arquivo);
    }
    // Without a row or a readable file the label is cleared, so the last product's picture does
    // not linger. Otherwise the picture is fitted into 120 by 90 with its proportions kept: 1200
    // by 600 becomes 120 by 60.
    imagem_->setPixmap(figura.isNull() ? QPixmap()
                                       : figura.scaled(imagem_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Does nothing without a target or a current row. p goes to the target by reference and may come
// back changed; the boxes are written only after the call, so an error leaves them as typed.
void TBuscaProdForm::incluir()
{
    const int i = linhaAtual();
    if (!alvo_ || i < 0)
        return;
    if (!ui::figuras({qtde_, unitario_, total_, descv_, descp_}, ui::Vazio::Zero))
        return;
    ItemPainel p = painel();
    Inclusao inc;
    inc.db = &DM->Database;
    inc.empresa = DM->empresa();
    inc.regras = regras();
    inc.vhash = vhash;
    // The target asks its questions through this callback, which keeps widgets out of the targets.
    // inc is local, so a target may not keep a reference to it.
    inc.confirma = [](const QString& t) {
        return ui::show({t, QStringLiteral("ATENÇÃO"), ui::Icon::Warning, ui::Buttons::YesNo}) == ui::Answer::Yes;
    };
    ResultadoItem r;
    try {
        r = alvo_->adiciona_item(produto_da_linha(ui::BuscaDialog::linha(i)), p, inc);
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    switch (r.situacao) {
    // A refusal drops whatever the target changed in p: the typed figures stay, ready to be
    // corrected.
    case ResultadoItem::Recusado:
        ui::mensagem(r.mensagem, QStringLiteral("ATENÇÃO"), ui::Icon::Warning);
        qtde_->setFocus();
        break;
    // Only the quantity is taken back from the target here; the price and discounts stay as typed.
    case ResultadoItem::Desistiu:
        qtde_->setExato(p.qtde);
        qtde_->setFocus();
        break;
    case ResultadoItem::Nada: break;
    // The item went in, so all the boxes take the target's figures, such as the quantity 1 a
    // production target sets for the next item.
    default:
        qtde_->setExato(p.qtde);
        unitario_->setExato(p.valor);
        mostraPainel(p, true);
        break;
    }
}

bool TBuscaProdForm::eventFilter(QObject* o, QEvent* e)
{
    if (o == grade_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Return is the main key and Enter the one on the keypad. Returning true consumes the key,
        // so the base's filter does not see it; a plain Enter goes on to the base.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && (k->modifiers() & Qt::AltModifier)) {
            incluir();
            return true;
        }
    }
    return ui::BuscaDialog::eventFilter(o, e);
}

void busca_produto(RecebeProdutoEscolhido* receptor, const QString& origem, const QString& texto, QWidget* parent)
{
    TBuscaProdForm f(parent);
    // The origin is set before pesquisa() because consulta() reads it when it builds the query.
    f.origem = origem;
    f.setReceptor(receptor);
    if (!texto.isEmpty())
        f.pesquisa(texto);
    ui::execDialog(f);
}
