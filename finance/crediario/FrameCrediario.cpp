#include "finance/crediario/FrameCrediario.h"

#include "core/DM.h"
#include "core/config.h"
#include "core/programa.h"
#include "core/sessao.h"
#include "finance/carne/carne.h"
#include "finance/crediario/CadCrediarioForm.h"
#include "finance/crediario/PagCrediarioForm.h"
#include "finance/crediario/historico.h"
#include "finance/recibo/recibo.h"
#include "platform/db/Error.h"
#include "platform/report/PreviewDialog.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

QString F(const char* s) { return QString::fromUtf8(s); }

constexpr Direito kCredCad{"FIN_CRED_CAD"}, kCredAlt{"FIN_CRED_ALT"}, kCredDel{"FIN_CRED_DEL"}, kCredBaixa{"FIN_CRED_BAIXA"},
    kCredImp{"FIN_CRED_IMP"};

// Every sort is a column of the list's own statement, chosen here.
std::vector<ui::Coluna> colunas_crediario()
{
    const auto esq = Qt::AlignLeft | Qt::AlignVCenter, dir = Qt::AlignRight | Qt::AlignVCenter;
    return {{F("IDCREDIARIO"), F("Código"), 60, dir, F("x.idcrediario")},
            {F("DATALANCAMENTO"), F("Cadastro"), 80, esq, F("x.datalancamento")},
            {F("NMOVIMENTO"), F("Histórico"), 200, esq, F("x.nmovimento")},
            {F("IDCLIENTE"), F("Cod. Cli."), 70, esq, F("x.idcliente")},
            {F("NOMECLIENTE"), F("Cliente"), 230, esq, F("x.nomecliente")},
            {F("SITUACAO"), F("Status"), 70, esq, F("x.situacao")},
            {F("QTDEPARCELAS"), F("Qtde. Parcelas"), 90, dir, F("x.qtdeparcelas"), false, 0},
            {F("VENCTOPROX"), F("Vencto Prox. Parcela"), 120, esq, F("x.venctoprox")},
            {F("VALORPROX"), F("Valor Prox. Parcela"), 120, dir, F("x.valorprox"), true},
            {F("OBS"), F("Observações"), 200, esq, F("x.obs")}};
}
constexpr int kQtdeParcelas = 6, kVenctoProx = 7;

QGroupBox* opcoes_cred(QWidget* pai, const QString& titulo, const QStringList& textos, const char* prefixo, QButtonGroup*& grupo)
{
    auto* box = new QGroupBox(titulo, pai);
    auto* l = new QHBoxLayout(box);
    grupo = new QButtonGroup(box);
    for (int i = 0; i < textos.size(); ++i) {
        auto* b = new QRadioButton(textos[i], box);
        b->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(prefixo)).arg(i));
        grupo->addButton(b, i);
        l->addWidget(b);
    }
    grupo->button(0)->setChecked(true);
    return box;
}

} // namespace

TFrameCrediario::TFrameCrediario(QWidget* parent) : ui::ListaFrame(DM->Database, colunas_crediario(), parent)
{
    setObjectName(F("FrameCrediario"));
    setTabela(F("CREDIARIO"), F("IDCREDIARIO"));
    setCampoDescricao(F("IDCREDIARIO"));
    setCriterios(crediario::campos_busca());
    setPermissoes(permissoes_lista({.cadastrar = kCredCad, .alterar = kCredAlt, .excluir = kCredDel}));
    grade_->setOrdem(kVenctoProx);
    grade_->setLayoutIni(arquivo_programa(F("tabelas.ini")), F("CREDIARIO"));
    inativos_->hide();

    filtros2()->insertWidget(0, opcoes_cred(this, F("Status"), crediario::situacoes(), "rb_status", situacao_));
    filtros2()->insertWidget(1, opcoes_cred(this, F("Parcelas"), crediario::vencimentos(), "rb_vencidas", vencidas_));
    connect(situacao_, &QButtonGroup::idClicked, this, [this] { pesquisar(); });
    connect(vencidas_, &QButtonGroup::idClicked, this, [this] { pesquisar(); });

    baixa_ = ui::botao(this, F("bt_baixa"), F("Baixa"));
    imprimir_ = new QToolButton(this);
    imprimir_->setObjectName(F("bt_imprimir"));
    imprimir_->setText(F("Imprimir"));
    imprimir_->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(imprimir_);
    const char* const nomes[][2] = {{"act_carne", "Carnê"}, {"act_carne_cliente", "Carnê c/ info. cliente"},
                                    {"act_historico", "Histórico de Pagto"}};
    for (int i = 0; i < 3; ++i) {
        QAction* a = menu->addAction(F(nomes[i][1]), this, [this, i] { imprime(i); });
        a->setObjectName(QLatin1String(nomes[i][0]));
    }
    imprimir_->setMenu(menu);
    topo()->insertWidget(topo()->count() - 1, baixa_);
    topo()->insertWidget(topo()->count() - 1, imprimir_);
    connect(baixa_, &QPushButton::clicked, this, &TFrameCrediario::baixa);
    // a double click pays, as "Baixa" does
    disconnect(grade_, &QAbstractItemView::doubleClicked, this, nullptr);
    connect(grade_, &QAbstractItemView::doubleClicked, this, [this] {
        if (baixa_->isVisible() && baixa_->isEnabled())
            baixa();
    });
}

void TFrameCrediario::showEvent(QShowEvent* e)
{
    ui::ListaFrame::showEvent(e);
    baixa_->setVisible(!negado(kCredBaixa));
    imprimir_->setVisible(!negado(kCredImp));
}

void TFrameCrediario::preparaLayout() { pesquisar(); }

crediario::Filtro TFrameCrediario::filtro() const
{
    crediario::Filtro f;
    f.empresa = DM->empresa();
    f.situacao = crediario::situacoes().value(std::max(0, situacao_->checkedId()));
    f.somenteVencidas = vencidas_->checkedId() == 1;
    f.campo = criterio();
    f.texto = textoPesquisa();
    f.hoje = QDate::currentDate();
    return f;
}

db::Consulta TFrameCrediario::consulta(int, const QString&)
{
    db::Consulta c = crediario::consulta(filtro());
    // "Qtde. Parcelas" gives no order at all
    if (grade_->ordem() == kQtdeParcelas)
        c.ordenada = true;
    return c;
}

QVariantMap TFrameCrediario::carrega(const QVariant& id) { return crediario::le_crediario(DM->Database, DM->empresa(), id.toInt()); }

void TFrameCrediario::novo()
{
    TCadCrediarioForm f(0, this);
    ui::execDialog(f);
    if (f.idGravado() > 0)
        codigo = f.idGravado();
}

void TFrameCrediario::edita(const QVariant& id)
{
    TCadCrediarioForm f(id.toInt(), this);
    ui::execDialog(f);
}

bool TFrameCrediario::confirmaExclusao(const QVariantMap&)
{
    return ui::show({F("Deseja excluir o crediário selecionado?\nCom isso será removido também todas as parcelas pertencentes a ele."),
                     F("Excluir"), ui::Icon::Warning, ui::Buttons::YesNo})
           == ui::Answer::Yes;
}

void TFrameCrediario::exclui(const QVariant& id) { crediario::exclui_crediario(DM->Database, DM->empresa(), id.toInt()); }

int TFrameCrediario::contratoDaAcao()
{
    const int i = linhaAtual();
    const QVariant id = i >= 0 ? linha(i).value(F("IDCREDIARIO")) : codigo;
    pesquisar();
    if (linhas() == 0)
        return 0;
    if (!localiza(id)) {
        ui::erro(F("Registro não localizado!"));
        return 0;
    }
    codigo = id;
    return id.toInt();
}

void TFrameCrediario::baixa()
{
    if (negado(kCredBaixa))
        return;
    const int id = contratoDaAcao();
    if (id == 0)
        return;
    {
        TPagCrediarioForm f(id, this);
        ui::execDialog(f);
    }
    pesquisar();
    localiza(id);
}

void TFrameCrediario::imprime(int qual)
{
    if (negado(kCredImp))
        return;
    const int id = contratoDaAcao();
    if (id == 0)
        return;
    try {
        const QStringList cab = config::cabecalho();
        if (qual == 2) {
            report::preview(crediario::documento_historico(crediario::le_historico(DM->Database, DM->empresa(), id), cab, recibo::logo()),
                            this);
            return;
        }
        const carne::Carne c = carne::le_carne(DM->Database, DM->empresa(), id);
        report::preview(carne::documento_carne(c, qual == 1, cab, recibo::logo()), this);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}
