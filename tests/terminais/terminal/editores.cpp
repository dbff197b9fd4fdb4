/*
 * Carries out the text commands of one terminal against the load, change and write functions of
 * the document editors, and answers each with a list of words. An opening command fills a slot of
 * `Estado` from the database, later commands change that copy in memory, and the writing ones hand
 * it back to the module it came from. The slots last from one command to the next, and the later
 * commands use them without testing them, so the opening one has to come first. The clone, the
 * ICMS-ST relationship and the refill's billing need no slot and finish in one command. The last
 * command stops the terminal in the middle of a later SQL statement, so that another can act
 * meanwhile.
 */
#include "tests/terminais/terminal/editores.h"

#include "core/DM.h"
#include "core/config.h"
#include "core/sessao.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Record.h"
#include "quotes/consignacao/consignacao.h"
#include "quotes/orcamentos/orcamentos.h"
#include "registries/cfop/cfop.h"
#include "sales/prevendas/prevendas.h"
#include "registries/produtos/clone/clonagem.h"
#include "sales/pedidos/faturamento.h"
#include "sales/pedidos/pedidos.h"
#include "service_orders/faturamento/faturamento_os.h"
#include "service_orders/nfe/emissao_nfe.h"
#include "service_orders/os/linhas_os.h"
#include "service_orders/os/ordens.h"
#include "service_orders/producao/producao.h"
#include "service_orders/recargas/recargas.h"
#include "stock/compras/compras.h"
#include "stock/movestoque/movestoque.h"

#include <QDateTime>

namespace {

const QString kOkEditores = QStringLiteral("ok");

// Text that `le` gives no value for becomes a default `Decimal` and the command goes on; a caller
// that must tell a mistyped figure from a real one can't use this.
money::Decimal decimal_de(const QString& t) { return money::Decimal::le(t).value_or(money::Decimal()); }

// The description is made up from the code, not looked up: 12 becomes "PRODUTO 12". Quantity and
// price are set before `calcula`, which works on the line as it stands then.
documentos::Linha linha_nova(const QString& nprod, const money::Decimal& qtde, const money::Decimal& valor)
{
    documentos::Linha l;
    l.codigo = nprod;
    l.descricao = QStringLiteral("PRODUTO ") + nprod;
    l.qtde = qtde;
    l.valor = valor;
    documentos::calcula(l);
    return l;
}

// The line of that code set to `qtde`, or a new one at `valor` when the document has none.
void muda_linha(std::vector<documentos::Linha>& linhas, const QString& nprod, const money::Decimal& qtde, const money::Decimal& valor)
{
    // Only the first line with the code is changed; a second one with the same code stays as it
    // was.
    auto it = std::find_if(linhas.begin(), linhas.end(), [&](const documentos::Linha& l) { return l.codigo == nprod; });
    if (it == linhas.end()) {
        linhas.push_back(linha_nova(nprod, qtde, valor));
        return;
    }
    // `valor` serves new lines only: an existing one keeps its price. A quantity of 0 is stored as
    // 0 and the line stays, unlike in `muda_pedido`, which removes it.
    it->qtde = qtde;
    documentos::calcula(*it);
}

// Built anew at each call, so what is written carries the time of its own command and not that of
// the opening.
os::Sessao sessao_os() { return {DM->empresa(), usuario_login(), QDateTime::currentDateTime()}; }

} // namespace

// One slot for each kind of document, so a quote and a purchase can be open together, but opening
// a second quote replaces the first. The slots are independent except for two groups: `movimento`
// goes with `chave`, and `osfat` with `parcelas` and `trava`.
struct EditoresTerminal::Estado
{
    std::optional<pedidos::Pedido> pedido;
    std::optional<compras::Compra> compra;
    std::optional<producao::Ordem> producao;
    std::optional<db::Record> movimento;
    // The key the open movement's lines are kept under until it is written; it must change
    // together with `movimento`.
    QString chave;
    std::optional<osfat::OrdemFat> osfat;
    // The instalments of the order in `osfat`: those read by osfatle plus those osfatgrava has
    // added since.
    std::vector<documentos::Parcela> parcelas;
    // Kept here and not in a local, so the lock object outlives the command that made it; null
    // until osfattrava runs and again after osfatfecha.
    std::unique_ptr<os::TravaOS> trava;
    std::optional<osnfe::Emissao> emissao;
    std::optional<orcamentos::Orcamento> orcamento;
    std::optional<prevendas::PreVenda> prevenda;
    std::optional<consignacao::Consignacao> consignacao;
    int prazo = 0; // days from today to the due date of the open order's plan

    // The order's line of that code set to `qtde` (0 removes it; a code not in it is added), its
    // plan laid out again as one cash row of what the lines come to.
    void muda_pedido(const QString& nprod, const money::Decimal& qtde, const money::Decimal& valor)
    {
        // Only the lines change here. Totals and plan stay as they were until `plano_a_vista`,
        // which pedgrava and pedfatura run before writing.
        pedidos::Pedido& p = *pedido;
        auto it = std::find_if(p.produtos.begin(), p.produtos.end(), [&](const documentos::Linha& l) { return l.codigo == nprod; });
        // Absence is tested before zero, so a quantity of 0 removes a line that exists, while for
        // a code not in the order it adds a line of 0. `valor` is used only for an added line.
        if (it == p.produtos.end())
            p.produtos.push_back(linha_nova(nprod, qtde, valor));
        else if (qtde.zero())
            p.produtos.erase(it);
        else {
            it->qtde = qtde;
            documentos::calcula(*it);
        }
    }
    // The order of steps matters: lines first, then the sums of products and services, then the
    // total made of them, and last the plan, which takes that total. The plan the order was read
    // with is replaced whole. With `prazo` 30, the single row "01/01" falls due 30 days from today
    // for the full total.
    void plano_a_vista()
    {
        pedidos::Pedido& p = *pedido;
        documentos::refaz_totais(p.produtos);
        p.totais.prod = documentos::soma(p.produtos);
        p.totais.serv = documentos::soma(p.servicos);
        p.totais.somatotal();
        p.plano = {{QStringLiteral("01/01"), QStringLiteral("Dinheiro"), QDate::currentDate().addDays(prazo), p.totais.total.centavos()}};
    }
};

// Of the two callbacks, `responde` sends an answer in the middle of a command and `linha` reads
// the next input line, giving nothing at the end of input. Only the pause set by pausasql uses
// them; ordinary answers are returned by `executa`.
EditoresTerminal::EditoresTerminal(Responde responde, Linha linha)
    : e_(std::make_unique<Estado>()), responde_(std::move(responde)), linha_(std::move(linha))
{
}

// Defined here because `unique_ptr` needs the complete `Estado` to destroy it, and that type is
// complete only in this file.
EditoresTerminal::~EditoresTerminal() = default;

// Compares the first word with one command after another and returns at the match. Failures leave
// as exceptions, such as `db::Error` for a record not found, so the caller has to catch them. A
// word left out of the command reads as an empty string, and as 0 where a number is taken.
std::optional<QStringList> EditoresTerminal::executa(const QStringList& c)
{
    const QString& cmd = c.value(0);
    db::Database& db = DM->Database;
    const int empresa = DM->empresa();
    Estado& e = *e_;
    // ---- sales order
    if (cmd == QLatin1String("pedabre")) {
        e.pedido = pedidos::le_pedido(db, c.value(1).toInt());
        // The term belongs to the order being opened; without this, the one typed for the order
        // before would move the new plan's due date.
        e.prazo = 0;
        return QStringList{kOkEditores, e.pedido->nvenda()};
    }
    if (cmd == QLatin1String("pedlinha")) {
        e.muda_pedido(c.value(1), decimal_de(c.value(2)), decimal_de(c.value(3)));
        return QStringList{kOkEditores};
    }
    if (cmd == QLatin1String("pedprazo")) {
        e.prazo = c.value(1).toInt();
        return QStringList{kOkEditores};
    }
    if (cmd == QLatin1String("pedgrava") || cmd == QLatin1String("pedfatura")) {
        // Runs for both commands, so the order is written or invoiced with a plan that matches its
        // current lines; pedprazo therefore has to come before them.
        e.plano_a_vista();
        if (cmd == QLatin1String("pedgrava"))
            pedidos::grava_pedido(db, empresa, *e.pedido);
        else
            pedidos::fatura_pedido(db, empresa, *e.pedido, pedidos::SessaoVenda::atual());
        return QStringList{kOkEditores, e.pedido->nvenda()};
    }
    // ---- purchase order
    if (cmd == QLatin1String("compabre")) {
        e.compra = compras::le_compra(db, c.value(1).toInt());
        if (!e.compra)
            throw db::Error(QStringLiteral("Registro não localizado!"));
        return QStringList{kOkEditores, e.compra->ncompra()};
    }
    if (cmd == QLatin1String("complinha")) {
        compras::inclui(*e.compra, linha_nova(c.value(1), decimal_de(c.value(2)), decimal_de(c.value(3))),
                        compras::produto_exato(db, empresa, c.value(1)));
        return QStringList{kOkEditores};
    }
    if (cmd == QLatin1String("compobs")) {
        e.compra->cab[QStringLiteral("OBS")] = c.value(1);
        return QStringList{kOkEditores};
    }
    if (cmd == QLatin1String("compplano")) {
        // The day count is used twice, for the first date and as the last argument: "compplano 3
        // 30" passes 3, today plus 30 days, and 30. The old instalments are cleared first, so they
        // are gone even when the generation is refused.
        e.compra->parcelas.clear();
        const QString erro = compras::gera_a_prazo(*e.compra, e.compra->ncompra(), c.value(1).toInt(),
                                                   QDate::currentDate().addDays(c.value(2).toInt()), c.value(2).toInt());
        // `gera_a_prazo` reports a refusal as text; it is thrown here so that it reaches the
        // caller the same way as the other errors.
        if (!erro.isEmpty())
            throw db::Error(erro);
        for (documentos::Parcela& p : e.compra->parcelas)
            p.forma = QStringLiteral("Dinheiro");
        return QStringList{kOkEditores};
    }
    if (cmd == QLatin1String("compgrava")) {
        compras::grava_compra(db, empresa, *e.compra);
        return QStringList{kOkEditores, e.compra->ncompra()};
    }
    // ---- production order
    if (cmd == QLatin1String("prodabre")) {
        e.producao = producao::le_ordem(db, empresa, c.value(1).toInt());
        if (!e.producao)
            throw db::Error(QStringLiteral("Registro não localizado!"));
        return QStringList{kOkEditores, e.producao->nproducao()};
    }
    if (cmd == QLatin1String("prodoutro")) {
        e.producao->outros.push_back(linha_nova(c.value(1), decimal_de(c.value(2)), decimal_de(c.value(3))));
        return QStringList{kOkEditores};
    }
    if (cmd == QLatin1String("prodhora")) {
        documentos::Linha h = os::linha_os(os::Grade::Horas, {{QStringLiteral("DATA"), QDate::currentDate()},
                                                               {QStringLiteral("HORAINI"), c.value(1)},
                                                               {QStringLiteral("HORAFIN"), c.value(2)},
                                                               {QStringLiteral("VALORHORA"), documentos::coluna(decimal_de(c.value(3)))}});
        // The columns were filled in directly, so this call stands for the user leaving the
        // end-time box. It comes before the line is copied into `horas`, and `calchoras` comes
        // after, so that it counts the new line too.
        os::hora_digitada(h, QStringLiteral("HORAFIN"));
        e.producao->horas.push_back(h);
        producao::calchoras(*e.producao);
        return QStringList{kOkEditores};
    }
    if (cmd == QLatin1String("prodgrava")) {
        producao::grava_producao(db, empresa, *e.producao);
        return QStringList{kOkEditores, e.producao->nproducao()};
    }
    // ---- manual stock movement
    if (cmd == QLatin1String("emovabre")) {
        // The form is modal: the editor open before is closed first, and its close gives up the
        // lines it still kept under its key. Left there, a key built again on this connection in
        // the same second would bring them into this movement.
        if (e.movimento)
            movestoque::descarta(db, empresa, e.chave);
        e.movimento.emplace(db, QStringLiteral("PRODMOV"), QStringLiteral("IDPRODMOV"), QStringLiteral("GEN_PRODMOV_ID"));
        if (!movestoque::carrega_cabecalho(*e.movimento, empresa, c.value(1).toInt()))
            throw db::Error(QStringLiteral("Registro não localizado!"));
        e.chave = movestoque::nova_chave(db);
        return QStringList{kOkEditores, e.movimento->value(QStringLiteral("CODIGO")).toString()};
    }
    if (cmd == QLatin1String("emovlinha")) {
        // The id answered is what emovretira takes to remove this line; it is not a position in
        // the movement.
        const int id = movestoque::inclui_linha(db, empresa, e.chave, e.movimento->value(QStringLiteral("TIPO")).toString(),
                                                movestoque::linha(QString(), c.value(1), c.value(1), decimal_de(c.value(2))));
        return QStringList{kOkEditores, QString::number(id)};
    }
    if (cmd == QLatin1String("emovretira")) {
        movestoque::retira_linha(db, empresa, c.value(1).toInt());
        return QStringList{kOkEditores};
    }
    if (cmd == QLatin1String("emovgrava"))
        return QStringList{kOkEditores, movestoque::grava(db, *e.movimento, e.chave)};
    if (cmd == QLatin1String("emovconclui")) {
        const auto g = movestoque::conclui(db, *e.movimento, e.chave);
        // When `conclui` gives no result the answer is still "ok", with an empty second word in
        // place of the code.
        return QStringList{kOkEditores, g ? g->codigo : QString()};
    }
    // ---- the service order's invoicing
    if (cmd == QLatin1String("osfatle")) {
        e.osfat = osfat::ordem_fat(db, c.value(1).toInt());
        if (!e.osfat)
            throw db::Error(QStringLiteral("Registro não localizado!"));
        e.parcelas = osfat::parcelas_os(db, e.osfat->idordem);
        return QStringList{kOkEditores, e.osfat->nordem};
    }
    if (cmd == QLatin1String("osfattrava")) {
        // The new lock object is built first, then the previous one is destroyed, and only then is
        // `trava()` called on the new one.
        e.trava = std::make_unique<os::TravaOS>(db, e.osfat->idordem);
        e.trava->trava();
        return QStringList{kOkEditores};
    }
    if (cmd == QLatin1String("osfatgrava")) {
        const money::Centavos v = decimal_de(c.value(1)).centavos();
        // An amount of 0 adds nothing and just writes the instalments already held. Any other adds
        // a cash row due today, which stays in `parcelas`: two calls with 50,00 leave two rows of
        // 50,00.
        if (v != money::Centavos())
            e.parcelas.push_back({QString(), QStringLiteral("Dinheiro"), QDate::currentDate(), v});
        const int padrao = config::conta_padrao_fat();
        // A default account of 0 is passed as a null value, not as account 0. The lock pointer is
        // null when osfattrava was not run. The balance returned replaces the one in `osfat`, so
        // osfatconclui works with the new figure.
        e.osfat->vlsaldo = osfat::grava_parcelas(db, *e.osfat, e.parcelas, padrao ? QVariant(padrao) : QVariant(), sessao_os(), e.trava.get());
        return QStringList{kOkEditores, e.osfat->vlsaldo.texto()};
    }
    if (cmd == QLatin1String("osfatconclui")) {
        osfat::conclui_os(db, *e.osfat, os::config_os(), sessao_os());
        return QStringList{kOkEditores};
    }
    if (cmd == QLatin1String("osfatfecha")) {
        // Empties the whole group, so osfatle must run again before another osfat command.
        e.trava.reset();
        e.osfat.reset();
        e.parcelas.clear();
        return QStringList{kOkEditores};
    }
    // ---- the draft from service orders
    if (cmd == QLatin1String("nfeabre")) {
        osnfe::Emissao m;
        m.origem = osnfe::abertura(db, osnfe::ids_ordens(c.value(2)));
        m.empresa = empresa;
        m.idEmitente = c.value(1).toInt();
        // The number is cast with no range check, so the command must give one that `Metodo` has.
        m.metodo = osnfe::Metodo(c.value(3).toInt());
        m.itens = osnfe::Itens::ProdutosEServicos;
        m.formaPagto = QStringLiteral("2 - Pagamento à prazo");
        m.geraReceber = true;
        m.vencimento = QDate::currentDate().addDays(30);
        m.sessao = sessao_os();
        // Stored only once complete: if `abertura` throws, the emission opened before stays in its
        // slot. Date and session are those of this moment, not of nfeemite.
        e.emissao = m;
        return QStringList{kOkEditores};
    }
    if (cmd == QLatin1String("nfeemite"))
        return QStringList{kOkEditores, osnfe::emite(db, *e.emissao).numeros.join(u',')};
    // ---- the refill's billing
    if (cmd == QLatin1String("recfatura")) {
        recargas::Faturamento f;
        f.idrecarga = c.value(1).toInt();
        f.forma = recargas::Forma::Vista;
        f.idplanoconta = c.value(2).toInt();
        f.plano = QStringLiteral("RECARGAS");
        f.hoje = QDate::currentDate();
        f.login = usuario_login();
        return QStringList{kOkEditores, QString::number(recargas::lanca_caixa(db, f, recargas::config_recarga()))};
    }
    // ---- quote, pre-sale ticket, consignment
    if (cmd == QLatin1String("orcabre")) {
        e.orcamento.emplace();
        if (!orcamentos::carrega(db, c.value(1).toInt(), *e.orcamento))
            throw db::Error(QStringLiteral("Registro não localizado!"));
        return QStringList{kOkEditores, e.orcamento->numero()};
    }
    if (cmd == QLatin1String("orclinha")) {
        muda_linha(e.orcamento->produtos, c.value(1), decimal_de(c.value(2)), decimal_de(c.value(3)));
        // `muda_linha` calculates just the line it touched; the quote as a whole is recalculated
        // here.
        orcamentos::recalcula(*e.orcamento);
        return QStringList{kOkEditores};
    }
    if (cmd == QLatin1String("orcgrava")) {
        orcamentos::grava(db, empresa, *e.orcamento, false);
        return QStringList{kOkEditores, e.orcamento->numero()};
    }
    if (cmd == QLatin1String("pvabre")) {
        e.prevenda = prevendas::le_prevenda(db, c.value(1).toInt());
        if (!e.prevenda)
            throw db::Error(QStringLiteral("Registro não localizado!"));
        return QStringList{kOkEditores, e.prevenda->codigo()};
    }
    if (cmd == QLatin1String("pvlinha")) {
        muda_linha(e.prevenda->produtos, c.value(1), decimal_de(c.value(2)), decimal_de(c.value(3)));
        return QStringList{kOkEditores};
    }
    if (cmd == QLatin1String("pvgrava")) {
        prevendas::grava_prevenda(db, *e.prevenda);
        return QStringList{kOkEditores, e.prevenda->codigo()};
    }
    if (cmd == QLatin1String("pvconclui")) {
        // Goes by the code in the command and never sees the copy in `e.prevenda`, so lines
        // changed there count only after pvgrava.
        prevendas::conclui_prevenda(db, empresa, c.value(1));
        return QStringList{kOkEditores};
    }
    if (cmd == QLatin1String("consabre")) {
        e.consignacao = consignacao::le_consignacao(db, c.value(1).toInt());
        if (!e.consignacao)
            throw db::Error(QStringLiteral("Registro não localizado!"));
        return QStringList{kOkEditores, e.consignacao->nconsig()};
    }
    if (cmd == QLatin1String("conslinha")) {
        muda_linha(e.consignacao->linhas, c.value(1), decimal_de(c.value(2)), decimal_de(c.value(3)));
        return QStringList{kOkEditores};
    }
    if (cmd == QLatin1String("consgrava")) {
        consignacao::grava(db, *e.consignacao, {empresa, usuario_login(), QVariant(), QDateTime::currentDateTime()});
        return QStringList{kOkEditores, e.consignacao->nconsig()};
    }
    // ---- a header column typed into the open quote, purchase, pre-sale ticket, consignment or
    // production order
    if (cmd == QLatin1String("cab")) {
        const QString doc = c.value(1);
        // Taken by reference, so the value lands in the open document itself. Any word other than
        // the four tested means the production order, and the document chosen has to be open
        // already.
        QVariantMap& cab = doc == QLatin1String("orc")    ? e.orcamento->cab
                           : doc == QLatin1String("comp") ? e.compra->cab
                           : doc == QLatin1String("pv")   ? e.prevenda->cab
                           : doc == QLatin1String("cons") ? e.consignacao->cab
                                                          : e.producao->cab;
        // Map keys are case-sensitive; the upper case makes "obs" and "OBS" the same column. The
        // value is stored as text, even for a numeric column.
        cab[c.value(2).toUpper()] = c.value(3);
        return QStringList{kOkEditores};
    }
    if (cmd == QLatin1String("consplano")) {
        // Replaces the whole plan with one row due today, whatever rows it had.
        e.consignacao->plano = {{QStringLiteral("01/01"), c.value(1), QDate::currentDate(), decimal_de(c.value(2)).centavos()}};
        return QStringList{kOkEditores};
    }
    // ---- the ICMS-ST relationship
    if (cmd == QLatin1String("stnovo")) {
        db::Record r = DM->registro(QStringLiteral("RELACIONAMENTOST"));
        r.setValue(QStringLiteral("UF"), c.value(1));
        r.setValue(QStringLiteral("NCM"), c.value(2));
        for (const char* col : {"ALIQORI", "ALIQDESTI", "MVA"})
            r.setValue(QString::fromLatin1(col), 0.0);
        grava_relacionamento(db, r, empresa);
        return QStringList{kOkEditores};
    }
    // ---- the product clone
    if (cmd == QLatin1String("clona")) {
        Clonagem k;
        k.origem = c.value(1).toInt();
        k.destino = c.value(2).toInt();
        // Codes must match exactly, with no spaces around the commas. One that is not among the
        // clonable products of the origin is passed over without an error; the count answered
        // shows how many were copied.
        const QStringList codigos = c.value(3).split(u',');
        for (const ProdutoClonavel& p : produtos_clonaveis(db, k.origem))
            if (codigos.contains(p.nprod))
                k.produtos.push_back(p);
        return QStringList{kOkEditores, QString::number(clona_produtos(db, k).copiados)};
    }
    if (cmd == QLatin1String("pausasql")) {
        const QString texto = c.value(1);
        // Answers "ok" at once; the pause comes later, at the first statement containing the text
        // in any letter case, and statements without it leave the hook in place. The text is
        // captured by copy because the command is gone by then, while `this` is a bare pointer:
        // the terminal must live until the hook fires or is replaced.
        db::setStatementHook([this, texto](db::Database&, const QString& sql) {
            if (!sql.contains(texto, Qt::CaseInsensitive))
                return;
            // Clearing the hook destroys this closure and what it captured: only locals after it.
            EditoresTerminal* const terminal = this;
            // Cleared before waiting, so the pause happens once and later statements run without
            // it.
            db::setStatementHook({});
            terminal->responde_({QStringLiteral("pausado")});
            // Blocks inside the statement's hook until "segue" arrives. Other lines read meanwhile
            // are dropped, not run as commands, and the end of input also lets the statement go
            // on.
            while (auto l = terminal->linha_())
                if (*l == QLatin1String("segue"))
                    return;
        });
        return QStringList{kOkEditores};
    }
    // Nothing matched: an empty result, unlike an "ok" or an exception, tells the caller that the
    // command is not one of these.
    return std::nullopt;
}
