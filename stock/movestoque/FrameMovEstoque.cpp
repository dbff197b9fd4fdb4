#include "stock/movestoque/FrameMovEstoque.h"

#include "core/DM.h"
#include "core/programa.h"
#include "platform/db/Query.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"
#include "stock/lotes/abre_lote.h"
#include "stock/movestoque/CadMovEstoqueForm.h"
#include "stock/movestoque/movestoque.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::Literals::StringLiterals;

namespace {

std::vector<ui::Coluna> colunas()
{
    return {{u"CODIGO"_s, u"Código"_s, 80},
            {u"DATA"_s, u"Data"_s, 80},
            {u"TIPO"_s, u"Tipo"_s, 70},
            {u"HISTORICO"_s, u"Histórico"_s, 220},
            {u"NUMEROPEDIDO"_s, u"Nº do Pedido"_s, 90},
            {u"QTDEITENS"_s, u"Qtde. Itens"_s, 80, Qt::AlignRight | Qt::AlignVCenter},
            {u"STATUS"_s, u"Status"_s, 100},
            {u"RESPONSAVEL"_s, u"Responsável"_s, 220}};
}

} // namespace

TFrameMovEstoque::TFrameMovEstoque(QWidget* parent) : ui::ListaFrame(DM->Database, colunas(), parent)
{
    setObjectName(u"FrameMovEstoque"_s);
    setTabela(u"PRODMOV"_s, u"IDPRODMOV"_s);
    setCampoDescricao(u"HISTORICO"_s);
    setNomePlanilha(u"Movimentação de Estoque"_s);
    setCriterios({u"por Código"_s, u"por Nº do Pedido"_s, u"por Responsável"_s, u"por Histórico"_s});
    criterio_->setCurrentIndex(-1); // no field chosen: the text is not searched
    inativos_->hide();
    grade_->setOrdenavel(true);
    grade_->setOrdem(0);
    grade_->setLayoutIni(arquivo_programa(u"tabelas.ini"_s), u"PRODMOV"_s);

    setSituacoes({u"Todos"_s, u"Em Andamento"_s, u"Concluído"_s});
    // both dates always apply (today and today when the tab opens): the kinds of date are not offered
    setPeriodo({QString(), u"Data"_s});
    setPeriodoAtual(1, QDate::currentDate(), QDate::currentDate());
    for (const char* n : {"rb_data0", "rb_data1"})
        if (auto* r = findChild<QRadioButton*>(QString::fromLatin1(n)))
            r->hide();

    auto* caixa = new QGroupBox(u"por Tipo:"_s, this);
    caixa->setObjectName(u"gb_tipo"_s);
    auto* l = new QHBoxLayout(caixa);
    tipos_ = new QButtonGroup(this);
    int i = 0;
    for (const QString& t : {u"Entradas / Saídas"_s, u"Somente Entradas"_s, u"Somente Saídas"_s}) {
        auto* r = new QRadioButton(t, caixa);
        r->setObjectName(u"rb_tipo%1"_s.arg(i));
        l->addWidget(r);
        tipos_->addButton(r, i++);
    }
    tipos_->button(0)->setChecked(true);
    filtros2()->addWidget(caixa);

    menuCadastrar_ = new QMenu(this);
    menuCadastrar_->setObjectName(u"menu_cadastrar"_s);
    connect(menuCadastrar_->addAction(u"Entrada de Mercadoria"_s), &QAction::triggered, this,
            [this] { cadastraTipo(movimento::entrada); });
    connect(menuCadastrar_->addAction(u"Saída de Mercadoria"_s), &QAction::triggered, this,
            [this] { cadastraTipo(movimento::saida); });
    cadastrar_->setMenu(menuCadastrar_);

    auto* lotes = ui::botao(this, u"bt_lotes"_s, u"Lotes"_s);
    topo()->insertWidget(topo()->count() - 1, lotes);
    connect(lotes, &QPushButton::clicked, this, [this] { this->lotes(); });
    connect(texto_, &QLineEdit::returnPressed, this, [this] { pesquisar(); });
    setExportar();
}

void TFrameMovEstoque::setTipo(int i)
{
    if (QAbstractButton* b = tipos_->button(i))
        b->setChecked(true);
}

db::Consulta TFrameMovEstoque::consulta(int criterio, const QString& texto)
{
    movestoque::Filtro f;
    f.empresa = DM->empresa();
    const Periodo p = periodo();
    f.de = p.inicio;
    f.ate = p.fim;
    f.status = movestoque::Status(std::clamp(situacao(), 0, 2));
    f.tipo = movestoque::Tipo(std::clamp(tipos_->checkedId(), 0, 2));
    f.campo = criterio < 0 ? movestoque::Campo::Nenhum : movestoque::Campo(criterio + 1);
    f.texto = texto;
    db::Consulta c;
    c.sql = movestoque::busca_movimentos(f, c.parametros);
    return c;
}

void TFrameMovEstoque::cadastraTipo(const QString& tipo)
{
    tipoNovo_ = tipo;
    cadastrar();
    tipoNovo_.clear();
}

void TFrameMovEstoque::novo()
{
    if (tipoNovo_.isEmpty())
        return;
    TCadMovEstoqueForm f(this);
    f.novo(tipoNovo_);
    if (ui::execDialog(f) == QDialog::Accepted)
        codigo = f.cabecalho().id();
}

void TFrameMovEstoque::edita(const QVariant& id)
{
    TCadMovEstoqueForm f(this);
    if (!f.abre(id.toInt())) {
        ui::erro(u"Registro não localizado!"_s);
        return;
    }
    ui::execDialog(f);
}

QVariantMap TFrameMovEstoque::carrega(const QVariant& id)
{
    // the company's own movements only
    const QVariantMap r = ListaFrame::carrega(id);
    return r.value(u"EMPRESA"_s).toInt() == DM->empresa() ? r : QVariantMap();
}

bool TFrameMovEstoque::confirmaExclusao(const QVariantMap& r)
{
    return ui::show({movestoque::pergunta_exclusao(r.value(u"TIPO"_s).toString(), r.value(u"CODIGO"_s).toString(),
                                                   r.value(u"HISTORICO"_s).toString()),
                     u"Excluir"_s, ui::Icon::Warning, ui::Buttons::YesNo})
           == ui::Answer::Yes;
}

void TFrameMovEstoque::exclui(const QVariant& id)
{
    const QVariantMap r = carrega(id);
    if (r.isEmpty())
        return;
    movestoque::exclui(DM->Database, DM->empresa(), r.value(u"CODIGO"_s).toString(), id.toInt());
}

QColor TFrameMovEstoque::corLinha(const QVariantMap& linha) const
{
    if (linha.value(u"STATUS"_s).toString() == movimento::emAndamento)
        return QColor(0, 128, 0);
    return {};
}

void TFrameMovEstoque::lotes()
{
    const int i = linhaAtual();
    if (i < 0)
        return;
    abre_lotes_movimento(linha(i).value(u"IDPRODMOV"_s).toString(), this);
}
