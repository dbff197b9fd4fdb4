#include "service_orders/producao/FrameProducao.h"

#include "core/DM.h"
#include "core/GuardaRegistros.h"
#include "core/config.h"
#include "core/helpers.h"
#include "core/programa.h"
#include "core/sessao.h"
#include "platform/db/Error.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"
#include "service_orders/producao/CadProducaoForm.h"
#include "service_orders/producao/RelProducaoForm.h"
#include "stock/movimentos/movimentos.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace {

std::vector<ui::Coluna> colunas_producao()
{
    return {{u"NPRODUCAO"_s, u"Número"_s, 80},
            {u"DATA"_s, u"Cadastro"_s, 80},
            {u"PREVISAO"_s, u"Previsão"_s, 80},
            {u"SITUACAO"_s, u"Status"_s, 110},
            {u"DATACONCLUSAO"_s, u"Conclusão"_s, 80},
            {u"VLCUSTOTOTAL"_s, u"Custo Total"_s, 95, Qt::AlignRight | Qt::AlignVCenter, {}, true},
            {u"MODALIDADE"_s, u"Molidade"_s, 150},
            {u"NPEDIDO"_s, u"Nº do Pedido"_s, 90},
            {u"ANOTA"_s, u"Observações"_s, 300}};
}

} // namespace

TFrameProducao::TFrameProducao(QWidget* parent) : ui::ListaFrame(DM->Database, colunas_producao(), parent)
{
    setObjectName(u"FrameProducao"_s);
    setTabela(u"PRODUCAO"_s, u"IDPRODUCAO"_s);
    setCampoDescricao(u"NPRODUCAO"_s);
    setCriterios({u"por Número"_s, u"por Observações"_s});
    inativos_->hide();
    grade_->setOrdenavel(true);
    grade_->setOrdem(0);
    grade_->setLayoutIni(arquivo_programa(u"tabelas.ini"_s), u"PRODUCAO"_s);
    setGuarda(guarda_registros());
    setPermissoes(permissoes_lista({}));
    setSituacoes({u"Todos"_s, u"Em Andamento"_s, u"Cancelado"_s, u"Concluído"_s}, 1);
    setPeriodo({u"Nenhum"_s, u"Cadastro"_s, u"Conclusão"_s});
    cadastrar_->setText(u"Nova Produção"_s);
    auto* concluir = ui::botao(this, u"bt_concluir"_s, u"Concluir Produção"_s);
    auto* imprimir = ui::botao(this, u"bt_imprimir"_s, u"Imprimir OP"_s);
    topo()->insertWidget(topo()->count() - 1, concluir);
    topo()->insertWidget(topo()->count() - 1, imprimir);
    connect(concluir, &QPushButton::clicked, this, [this] { this->concluir(); });
    connect(imprimir, &QPushButton::clicked, this, [this] { this->imprimir(); });
    connect(texto_, &QLineEdit::returnPressed, this, [this] { pesquisar(); });
}

db::Consulta TFrameProducao::consulta(int criterio, const QString& texto)
{
    producao::FiltroProducao f;
    f.por_numero = criterio != 1;
    f.texto = texto;
    f.situacao = textoSituacao();
    const Periodo p = periodo();
    f.data = producao::FiltroProducao::Data(std::clamp(p.tipo, 0, 2));
    f.inicio = p.inicio;
    f.fim = p.fim;
    const producao::ConsultaProducao c = producao::consulta_producao(DM->empresa(), f);
    return {c.sql, c.parametros};
}

void TFrameProducao::novo()
{
    TCadProducaoForm f(producao::nova_ordem(QDate::currentDate(), producao::chave_ordem(endereco_mac(), QDateTime::currentDateTime())),
                       this);
    if (ui::execDialog(f) == QDialog::Accepted)
        codigo = f.ordem().idproducao;
}

void TFrameProducao::edita(const QVariant& id)
{
    std::optional<producao::Ordem> o;
    try {
        o = producao::le_ordem(DM->Database, DM->empresa(), id);
    } catch (const db::Error& e) {
        return ui::erro(e.message());
    }
    if (!o)
        return ui::erro(u"Registro não localizado!"_s);
    TCadProducaoForm f(std::move(*o), this);
    ui::execDialog(f);
}

QVariantMap TFrameProducao::carrega(const QVariant& id)
{
    const QVariantMap r = ListaFrame::carrega(id);
    return r.value(u"EMPRESA"_s).toInt() == DM->empresa() ? r : QVariantMap();
}

bool TFrameProducao::confirmaExclusao(const QVariantMap& r)
{
    return ui::show({u"Deseja excluir o registro selecionado?\rNúmero: "_s + r.value(u"NPRODUCAO"_s).toString(), u"Excluir"_s,
                     ui::Icon::Warning, ui::Buttons::YesNo})
           == ui::Answer::Yes;
}

void TFrameProducao::exclui(const QVariant& id) { producao::exclui_producao(DM->Database, DM->empresa(), id); }

QColor TFrameProducao::corLinha(const QVariantMap& linha) const
{
    const QString s = linha.value(u"SITUACAO"_s).toString();
    if (s == producao::cancelado)
        return Qt::red;
    if (s == producao::concluido)
        return Qt::gray;
    return {};
}

bool TFrameProducao::relocaliza()
{
    const QVariant id = linhaAtual() >= 0 ? linha(linhaAtual()).value(u"IDPRODUCAO"_s) : codigo;
    pesquisar();
    codigo = id;
    if (linhas() == 0)
        return false;
    if (!localiza(id)) {
        ui::erro(u"Registro não localizado!"_s);
        return false;
    }
    return true;
}

void TFrameProducao::concluir()
{
    if (!relocaliza())
        return;
    const QVariant id = codigo;
    const bool lotes = config::lote_na_compra();
    try {
        const producao::Conclusao c = producao::prepara_conclusao(DM->Database, DM->empresa(), id, lotes, QDate::currentDate());
        if (c.recusa)
            return ui::erro(*c.recusa);
        if (ui::show({producao::pergunta_conclusao(c.data), u"Atenção"_s, ui::Icon::Information, ui::Buttons::YesNo}) != ui::Answer::Yes)
            return;
        if (const auto r = producao::conclui_producao(DM->Database, DM->empresa(), id, lotes, QDate::currentDate()))
            return ui::erro(*r);
    } catch (const db::Error& e) {
        ui::erro(mensagem_erro_estoque(e));
    }
    pesquisar();
    localiza(id);
}

void TFrameProducao::imprimir()
{
    const int i = linhaAtual();
    if (i < 0)
        return;
    try {
        TRelProducaoForm f(linha(i).value(u"IDPRODUCAO"_s), this);
        ui::execDialog(f);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}
