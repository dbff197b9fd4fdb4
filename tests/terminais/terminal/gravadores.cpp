/*
 * Answers the terminal's small-editor commands, taking one line already split at tabs and
 * comparing its first field with each known name in turn. Most families open with a command that
 * reads stored rows into Estado, change that copy in memory with typing commands, and hand it to a
 * registry or module function when saved. Estado outlives each call, so a command works on
 * whatever the last opening of its family left there. Several saves receive both the edited values
 * and the values as first read. Refusals leave as db::Error, which the terminal's main loop turns
 * into an "erro" answer.
 */
#include "tests/terminais/terminal/gravadores.h"

#include "core/DM.h"
#include "core/config.h"
#include "core/grupofin/grupofin.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Record.h"
#include "core/configuracoes/configuracoes.h"
#include "finance/condpagto/condpagto.h"
#include "finance/contas/contas.h"
#include "finance/planocontas/planocontas.h"
#include "fiscal/importacao/importacao_tabelas.h"
#include "registries/produtos/edicao/edicao_produtos.h"
#include "registries/cfop/cfop.h"
#include "registries/fornecedores/fornecedores.h"
#include "registries/grupos/grupos.h"
#include "registries/patrimonio/patrimonio.h"
#include "registries/servicos/servicos.h"
#include "registries/funcionarios/funcionarios.h"
#include "registries/produtos/produtos.h"
#include "registries/transportadoras/transportadoras.h"
#include "registries/unidades/unidades.h"
#include "reports/gerador/gerador_rel.h"
#include "stock/compras/compras.h"
#include "stock/compras/entrada_fiscal.h"
#include "stock/etiquetas/etiquetas.h"

#include <QMap>

// Everything the editors remember between two commands. The optionals stay empty until their
// opening command runs, and the typing and saving commands dereference them directly, so the
// opening has to come first. Families do not share members, so several editors can be open at
// once.
struct GravadoresTerminal::Estado
{
    // Edited copy and copy as read. Commands change only the first, and the save gets both.
    etiquetas::Layout layout, layoutLido;
    QString impressora, impressoraLida;
    std::optional<RelatorioUsuario> relatorio, relatorioLido;
    std::optional<compras::Compra> compra;
    compras::EntradaFiscal entrada, entradaLida;
    // The invoice columns of the order's header, as edited; their values as read stay in
    // compra->nf_lida.
    QVariantMap nf;
    QString tipoLista;
    QMap<int, QString> lista; // id -> name as read
    std::optional<db::Record> unidade;
    std::optional<db::Record> registro; // regabre's
    // "Edição de Produtos": the products listed and the grid's cells
    std::vector<ProdutoEdicao> listados;
    // Runs parallel to listados: grade[i] holds the cells of listados[i], so both must be refilled
    // together.
    std::vector<QStringList> grade;
    std::optional<db::Record> plano, veiculo, mapa;
    // Set by veicabre for veicgrava, whose save takes the product's id and code beside the record.
    int idproduto = 0;
    QString nprod;
    importacao::Mapa caixas; // the map window's boxes
};

GravadoresTerminal::GravadoresTerminal() : e_(std::make_unique<Estado>()) {}
// Defined here, not in the header, because unique_ptr needs the complete Estado to delete it and
// the header only declares that type.
GravadoresTerminal::~GravadoresTerminal() = default;

// Fields are read with value(), so one left out counts as empty text, and toInt() makes 0 of empty
// or non-numeric text: "etqcolunas" alone sets 0 columns.
std::optional<QStringList> GravadoresTerminal::executa(const QStringList& c)
{
    const QString& cmd = c.value(0);
    db::Database& db = DM->Database;
    // Read again for each command, so a login into another company counts from the next line on,
    // while editors already open keep what they read.
    const int empresa = DM->empresa();
    Estado& e = *e_;
    const QStringList ok{QStringLiteral("ok")};
    // ---- label layout
    if (cmd == QLatin1String("etqabre")) {
        e.layout = e.layoutLido = etiquetas::le_layout(db);
        e.impressora = e.impressoraLida = config::impressora_etiquetas(db, empresa);
        return ok;
    }
    if (cmd == QLatin1String("etqcolunas")) {
        e.layout.colunas = c.value(1).toInt();
        return ok;
    }
    if (cmd == QLatin1String("etqimp")) {
        // Only "mini" is tested; any other word, or none, picks the inkjet setting.
        e.impressora = c.value(1) == QLatin1String("mini") ? etiquetas::miniImpressoras : etiquetas::jatoTinta;
        return ok;
    }
    if (cmd == QLatin1String("etqgrava")) {
        etiquetas::grava_layout(db, e.layout, e.layoutLido, empresa, e.impressora, e.impressoraLida);
        return ok;
    }
    // ---- users' reports
    if (cmd == QLatin1String("relabre")) {
        // Both copies are replaced before the test, so an ID that is not found also drops the
        // report open before.
        e.relatorio = e.relatorioLido = relatorio_usuario(db, empresa, c.value(1).toInt());
        if (!e.relatorio)
            throw db::Error(QStringLiteral("Registro não localizado!"));
        return ok;
    }
    if (cmd == QLatin1String("relnome")) {
        e.relatorio->nome = c.value(1);
        return ok;
    }
    if (cmd == QLatin1String("relsql")) {
        // The line was split at tabs, so a statement containing them arrives in pieces: "relsql",
        // "select 1", "from x" becomes "select 1 from x".
        e.relatorio->comando = c.mid(1).join(u' ');
        return ok;
    }
    if (cmd == QLatin1String("relgrava")) {
        grava_relatorio_usuario(db, *e.relatorio, e.relatorioLido, empresa);
        return QStringList{ok[0], QString::number(e.relatorio->id)};
    }
    // ---- fiscal entry of a purchase
    if (cmd == QLatin1String("nfentabre")) {
        e.compra = compras::le_compra(db, c.value(1).toInt());
        if (!e.compra)
            throw db::Error(QStringLiteral("Registro não localizado!"));
        e.nf.clear();
        // Copies just the invoice columns, so nfentchave edits this map and leaves the order's
        // header as it was read.
        for (const QString& col : compras::colunas_nf())
            e.nf[col] = e.compra->cab.value(col);
        e.entrada = e.entradaLida = compras::le_entrada(db, empresa, e.compra->ncompra());
        return ok;
    }
    if (cmd == QLatin1String("nfenticms")) {
        // Text that Decimal::le cannot read becomes a default Decimal and still answers ok.
        e.entrada.icms = money::Decimal::le(c.value(1)).value_or(money::Decimal());
        return ok;
    }
    if (cmd == QLatin1String("nfentchave")) {
        e.nf[QStringLiteral("NFCHAVE")] = c.value(1);
        return ok;
    }
    if (cmd == QLatin1String("nfentgrava")) {
        compras::grava_entrada(db, empresa, e.compra->ncompra(), e.compra->idcompra, e.entrada, e.entradaLida, e.nf, e.compra->nf_lida);
        return ok;
    }
    // ---- lookup lists
    if (cmd == QLatin1String("gfabre")) {
        e.tipoLista = c.value(1);
        // Names of the list opened before must go, or gfgrava would pass one of them as the old
        // name of an entry of this type.
        e.lista.clear();
        for (const ItemGrupo& i : itens_grupofin(db, e.tipoLista, empresa))
            e.lista[i.id] = i.descricao;
        return ok;
    }
    if (cmd == QLatin1String("gfgrava")) {
        const int id = c.value(1).toInt();
        // For 0, or an id not in the list, value() gives an empty old name.
        const int gravado = grava_item_grupofin(db, id, c.value(2), e.lista.value(id), e.tipoLista, empresa);
        // Stored under the id the save returned, not the one asked for: if "gfgrava 0 X" returns
        // 57, a later rename of 57 passes X as its old name.
        e.lista[gravado] = c.value(2);
        return QStringList{ok[0], QString::number(gravado)};
    }
    // ---- a unit of measure, on the small registers' editor
    if (cmd == QLatin1String("unabre")) {
        e.unidade.emplace(DM->registro(QStringLiteral("GRUPOFIN")));
        if (!e.unidade->load(c.value(1).toInt()))
            throw db::Error(QStringLiteral("Registro não localizado!"));
        return ok;
    }
    if (cmd == QLatin1String("unpoe")) {
        e.unidade->setValue(c.value(1), c.value(2));
        return ok;
    }
    if (cmd == QLatin1String("ungrava")) {
        grava_unidade(db, *e.unidade, empresa);
        return ok;
    }
    // ---- "Edição de Produtos"
    if (cmd == QLatin1String("edabre")) {
        e.listados = produtos_edicao(db, empresa, QString(), c.value(1));
        e.grade.clear();
        for (size_t i = 0; i < e.listados.size(); ++i)
            e.grade.push_back(celulas_edicao(e.listados[i], int(i) + 1, config::casas_decimais_produto()));
        return QStringList{ok[0], QString::number(e.listados.size())};
    }
    if (cmd == QLatin1String("edpoe")) {
        for (size_t i = 0; i < e.listados.size(); ++i)
            if (e.listados[i].nprod == c.value(1)) {
                // COLUNA counts from 0 and must be a cell the row has. The text is whatever
                // follows it, tabs turned into spaces.
                e.grade[i][c.value(2).toInt()] = c.mid(3).join(u' ');
                return ok;
            }
        throw db::Error(QStringLiteral("Produto %1 fora da grade").arg(c.value(1)));
    }
    if (cmd == QLatin1String("edaplica")) {
        std::vector<AlteracaoProduto> linhas;
        const std::map<int, int> larguras = larguras_edicao(db);
        // All listed rows are read, not just those edpoe touched; the original product goes with
        // its cells so that le_alteracao has both.
        for (size_t i = 0; i < e.listados.size(); ++i)
            linhas.push_back(le_alteracao(e.listados[i], e.grade[i], larguras));
        const AplicacaoEdicao r = aplica_edicao(db, empresa, QDate::currentDate(), linhas);
        // A refusal comes back as text in the result, not as an exception. The rows have to be
        // read again before the throw, which ends the command.
        if (!r.recusa.isEmpty()) {
            // as the window does: the refused products read again, what was typed kept
            rele_recusados(db, r, e.listados, e.grade, config::casas_decimais_produto());
            throw db::Error(r.recusa);
        }
        return QStringList{ok[0], QString::number(r.produtos), QString::number(r.itens)};
    }
    // ---- the chart of accounts' window on one account
    if (cmd == QLatin1String("planabre")) {
        e.plano.emplace(DM->registro(QStringLiteral("PLANODECONTA")));
        if (!e.plano->load(c.value(1).toInt()))
            throw db::Error(QStringLiteral("Registro não localizado!"));
        return ok;
    }
    if (cmd == QLatin1String("plannome")) {
        // "Nomenclatura"
        e.plano->setValue(QStringLiteral("DESCRICAO2"), c.mid(1).join(u' '));
        e.plano->setRotulo(QStringLiteral("DESCRICAO2"), QStringLiteral("Nomenclatura"));
        return ok;
    }
    if (cmd == QLatin1String("planfluxo")) {
        // the box ticked or not: written only as it changes
        const QString fluxo = c.value(1) == QLatin1String("sim") ? QStringLiteral("sim") : QStringLiteral("nao");
        // Both sides are reduced to ticked or not, so an empty stored value equals "nao":
        // "planfluxo nao" on it writes nothing, while on a stored "sim" it writes "nao".
        if ((e.plano->value(QStringLiteral("FLUXO")).toString() == QLatin1String("sim")) != (fluxo == QLatin1String("sim"))) {
            e.plano->setValue(QStringLiteral("FLUXO"), fluxo);
            e.plano->setRotulo(QStringLiteral("FLUXO"), QStringLiteral("Mostrar no demonstrativo financeiro."));
        }
        return ok;
    }
    if (cmd == QLatin1String("plangrava")) {
        grava_plano(db, *e.plano);
        return ok;
    }
    // ---- "Informações de Veículo" of a product
    if (cmd == QLatin1String("veicabre")) {
        e.idproduto = c.value(1).toInt();
        e.nprod = db::scalar(db, QStringLiteral("select nprod from produtos where idproduto = :id"), {{QStringLiteral("id"), e.idproduto}})
                      .toString();
        e.veiculo.emplace(DM->registro(QStringLiteral("PRODUTOSVEIC")));
        // The record is opened by product, not by its own key, so there is no load() to test here
        // as in the other openings.
        abre_veiculo(db, *e.veiculo, e.idproduto);
        return ok;
    }
    if (cmd == QLatin1String("veicpoe")) {
        e.veiculo->setValue(c.value(1), c.value(2));
        return ok;
    }
    if (cmd == QLatin1String("veicgrava")) {
        grava_veiculo(db, *e.veiculo, e.idproduto, empresa, e.nprod);
        return ok;
    }
    // ---- "Importação de Tabelas - Configurações"
    if (cmd == QLatin1String("mapaabre")) {
        e.mapa.emplace(importacao::abre_mapa(db));
        // The boxes are a separate copy taken from the record; mapapoe changes only them, and the
        // save receives both.
        e.caixas = importacao::mapa_de(*e.mapa);
        return ok;
    }
    if (cmd == QLatin1String("mapapoe")) {
        e.caixas[c.value(1)] = c.value(2).toInt();
        return ok;
    }
    if (cmd == QLatin1String("mapagrava")) {
        importacao::grava_mapa(db, *e.mapa, e.caixas);
        return ok;
    }
    // ---- a registry's editor, saved by its own rules
    if (cmd == QLatin1String("regabre")) {
        // Any table name is accepted here; whether it has a save is decided only at reggrava.
        e.registro.emplace(DM->registro(c.value(1)));
        if (!e.registro->load(c.value(2).toInt()))
            throw db::Error(QStringLiteral("Registro não localizado!"));
        return ok;
    }
    if (cmd == QLatin1String("regpoe")) {
        e.registro->setValue(c.value(1), c.value(2));
        return ok;
    }
    if (cmd == QLatin1String("reggrava")) {
        db::Record& r = *e.registro;
        // The open record's own table picks the save, so reggrava needs no argument. The names
        // must match exactly, capitals included, and a new registry needs its branch here.
        const QString t = r.table();
        if (t == QLatin1String("FORNECEDORES"))
            grava_fornecedor(db, r, empresa);
        else if (t == QLatin1String("PRODUTOS"))
            grava_produto(db, r, OpcoesGravacao{});
        else if (t == QLatin1String("FUNCIONARIOS"))
            grava_funcionario(db, r, empresa);
        else if (t == QLatin1String("CFOP"))
            grava_cfop(db, r, empresa);
        else if (t == QLatin1String("CODPAGTO"))
            grava_condicao_pagto(db, r, empresa);
        else if (t == QLatin1String("CONTAS"))
            grava_conta(db, r, empresa);
        else if (t == QLatin1String("TRANSPORTADOR"))
            grava_transportadora(db, r, empresa);
        else if (t == QLatin1String("SERVICOS"))
            grava_servico(db, r, empresa, 0);
        else if (t == QLatin1String("GRUPOS"))
            grava_grupo(db, r, empresa);
        else if (t == QLatin1String("GRUPOSSERV"))
            grava_grupo_servico(db, r, empresa);
        else if (t == QLatin1String("FERRAMENTAS"))
            grava_patrimonio(db, r, empresa);
        else if (t == QLatin1String("CONFIGCLI"))
            configuracoes::grava_configcli(db, r, empresa);
        else if (t == QLatin1String("CONFIG")) {
            // the settings dialog saves the service order's items row beside it, here as it was read
            db::Record itens = DM->registro(QStringLiteral("ITENSOS"));
            // The items row is always the one with key 1, whichever CONFIG row is open.
            itens.load(1);
            configuracoes::grava_configuracoes(db, r, itens, empresa);
        }
        else
            throw db::Error(QStringLiteral("Sem editor para %1").arg(t));
        return ok;
    }
    // Reached only when no name matched, as each block above returns an answer or throws.
    // Terminal::executa takes the empty result as leave to try its next handler.
    return std::nullopt;
}
