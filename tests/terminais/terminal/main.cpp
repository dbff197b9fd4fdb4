// One terminal of Zeltra5 for the multi-terminal tests: the program's own start-up (config.ini of
// the folder given, connection check, schema upkeep), its login and its client rules, driven
// line by line from stdin so that a test can run several of them as separate processes.
//
// Each command is one line of tab-separated fields and gets one answer line:
//   "ok" [tab values]  or  "erro" tab kind (conflito | unico | outro) tab message
// Messages keep the system's text, with "\" written "\\" and a line break "\n".
//
//   login LOGIN SENHA [EMP]  signs in for company EMP (1 when left out) -> ok login idusuario
//   empresas                 the companies the login offers    -> ok ID RAZAO (one field each)
//   config COLUNA            the signed-in company's setting   -> ok value
//   novo                     a new client, as the editor starts one
//   abre ID                  loads a client, as the editor opens one   -> ok COD
//   poe COLUNA VALOR         sets a column of that client
//   grava                    the editor's save                 -> ok IDCLIENTE COD
//   exclui ID                the client list's delete
//   le ID COLUNA             what this terminal reads now      -> ok value
//   novos N PREFIXO          N new clients saved one after the other -> ok COD,COD,...
//   equip ID DESCRICAO       a new equipment of client ID, as the editor's tab saves it -> ok CODIGO
//   equips N ID              N new equipment of client ID, one after the other -> ok CODIGO,...
//   osmulti S|N              MULTI_NUMOS of this terminal's saves of service orders
//   osnova                   a new service order saved            -> ok IDORDEM NORDEM
//   osnovas N                N new orders saved one after the other -> ok NORDEM,NORDEM,...
//   recargas N               N new cartridge refills saved one after the other -> ok NRECARGA,...
//   agendas N                N new appointments saved one after the other -> ok CODIGO,...
//   oslote N                 a batch of N orders for one client in one run -> ok NORDEM,NORDEM,...
//   osimporta PORTA BANCO USUARIO SENHA  the web import from a MariaDB on the loopback -> ok NORDEM,... TOMADAS
//   mobexporta PORTA BANCO USUARIO SENHA TENANTE  "Exportar Agora" of the signed-in company, no box ticked,
//                            to the mobile service's tables on a MariaDB on the loopback -> ok
//   osabre ID                opens an order in the editor, locking its row -> ok NORDEM
//   osgrava                  the editor's save of the open order  -> ok NORDEM
//   osfecha                  closes the editor (its lock goes)
//   baixa ID VALOR CONTA     settles receivable ID with VALOR received into account CONTA -> ok
//   baixas IDS CONTA         settles the receivables IDS (comma-separated) at once into CONTA -> ok
//   boleto VALOR CONTA       a new boleto receivable saved by the editor on account CONTA -> ok NOSSONUMERO
//   faturas N NPROD QTDE     N new sales orders billed one after the other, each of one line of
//                            QTDE of product NPROD paid in cash ("Dinheiro") -> ok NVENDA,NVENDA,...
//   compras N NPROD          N new purchase orders of one line (2 of NPROD at 10.00) saved one after the other
//                            -> ok IDCOMPRA:NCOMPRA,...
//   xmlcompra N ARQUIVO      N purchase orders imported from the supplier's invoice ARQUIVO one after the other
//                            -> ok NCOMPRA:CODFORNECEDOR,...
//   xmlnota ARQUIVO [ESPERA] "Novo - via XML NFe" of the supplier's invoice ARQUIVO, waiting up to ESPERA ms (the
//                            program's own wait when left out) for another terminal importing; when it asks, the
//                            question is sent as "pergunta TEXTO" and the answer read ("sim" or "nao")
//                            -> ok NCOMPRA, naoimportada, or erro TEXTO
//   cotacoes N               N new purchase quotations of one line (product P1) saved one after the other
//                            -> ok NCOTACAO,...
//   orcamentos N             N new quotes (two product lines, one service line) saved one after the other
//                            -> ok IDORCAMENTO:NORCAMENTO,...
//   orcespelha ID N          N copies of quote ID, one after the other -> ok IDORCAMENTO:NORCAMENTO,...
//   orcconverte IDS          each quote of IDS (comma-separated) made into a service order, as "Importar
//                            Orçamento" does -> ok NORDEM,NORDEM,...
//   entrega ID               the purchases list's delivery of order ID (Yes to its question) -> ok
//   movlinha TIPO NPROD QTDE a line typed in this terminal's manual movement (one is started under
//                            its provisional key when none is open) -> ok IDIPRODMOV
//   movgrava                 "Gravar" of that movement              -> ok CODIGO
//   fatmulti IDS VENCTO      the order desk's billing of the orders IDS (comma-separated) at once, due
//                            VENCTO (yyyy-mm-dd) -> ok
//   reabre ID                the order desk's reopen of order ID -> ok
//   nfe EMIT IDS METODO [N]  N emissions (1 when left out) of drafts of the orders IDS (comma-separated) by
//                            issuer EMIT with method METODO (0 to 4), products and services, receivables on
//                            -> ok NUMERO,NUMERO,...
//   nfconsig EMIT ID TIPO N  N drafts of consignment ID of kind TIPO (remessa, venda, dev) by issuer EMIT, as
//                            the list's "NF-e" makes one -> ok NUMERO,NUMERO,...
//   nfpedido ID N            N drafts (model 55) of sales order ID, as its editor makes one -> ok NUMERO,...
//   contratos MES ANO        "Lançar Contratos" of that month, every category, no boleto -> ok N
//   fixas MES ANO            "Lançar Todas as Contas" of the fixed payables of that month -> ok N
//   credito NOME N           a new store-credit contract of client NOME with N monthly instalments of
//                            100.00, saved as the editor's "Gravar" does -> ok IDCREDIARIO
//   credpaga ID VALOR CONTA  the store-credit instalment ID (of 100.00) paid with VALOR into CONTA -> ok
//   troca NVENDA NPROD QTDE  an exchange of order NVENDA started and QTDE of NPROD returned, kept in memory
//                            as the editor keeps it until "Gravar" -> ok
//   trocagrava [ESPERA]      "Gravar" of that exchange, paid in cash ("Dinheiro") into account 2, waiting up to
//                            ESPERA ms (the program's own wait when left out) for another terminal holding the
//                            order -> ok NTROCA
//   lancamentos TIPO N CONTA PLANO CLI  N rounds of this month's postings of one kind on one key of the kept
//                            totals, each posting saved and committed on its own as its screen saves it:
//                            caixa   an exit and an entry typed in the cash book into account CONTA on chart
//                                    row PLANO
//                            contas  an open payable and an open receivable on PLANO saved by their editor
//                            vendas  a new sales order of client code CLI, every fifth one saved again a day
//                                    earlier
//                            flex    an adjustment of seller CONTA's flex balance, in and out by turns
//                            a refused posting is counted -> ok REFUSED [MESSAGE of the first]
//   notas N DE ATE PREFIXO   N notes written in receivables DE to ATE in turn, each saved by the receivable
//                            editor and committed on its own, PREFIXO and the round in the text -> ok REFUSED
//   baixas1 N DE ATE CONTA   N receivables of DE to ATE in turn settled with 1.00 into account CONTA, each on
//                            its own -> ok REFUSED
//   atualizar                "Atualizar" of the upgrade dialog, its question answered Yes -> ok VERSAO (stored after)
//   pausa                    the next commit first answers "pausado" and waits for "segue"
//   (dialogs and editors kept open between commands: abertos.h)
//   (the editors that hold a stored document until they confirm: tests/terminais/terminal/editores.h)
//   (the small editors that write back what they read: tests/terminais/terminal/gravadores.h)
//   sai                      ends the program
//
// Started as `zeltra-terminal PASTA -sc`, the start-up skips the upkeep, as a terminal of an older
// version that opened the database before it. While the start waits, each new text of its splash
// is sent as "aviso" tab text. With ZELTRA_TERMINAL_PARA set, the statement of the process holding
// that text (the first, or the ZELTRA_TERMINAL_VEZ-th) first answers "parado" and the process then
// waits to be killed. With ZELTRA_TERMINAL_SINAL set, the first statement holding that text is
// preceded by a SIGTERM the process sends itself. SIGTERM and SIGINT end it as they end the program.
// The first refusal of a held row or a repeated key a command meets (what another terminal holds
// uncommitted is refused so: the program then waits, passes the number over or refuses) is sent
// as "travado" before the command's answer, for a test to know this terminal has met the other's
// hold.

#include "tests/terminais/terminal/abertos.h"
#include "tests/terminais/terminal/copias.h"
#include "tests/terminais/terminal/gravadores.h"
#include "tests/support/Conflitos.h"

#include "apps/common/Inicio.h"
#include "apps/common/Sinais.h"
#include "core/DM.h"
#include "core/SchemaUpkeep.h"
#include "core/SplashForm.h"
#include "core/VersaoBDForm.h"
#include "core/programa.h"
#include "core/sessao.h"
#include "sales/lista/faturamento_multiplo.h"
#include "sales/lista/lista_vendas.h"
#include "sales/flex/flex.h"
#include "finance/baixas/baixas.h"
#include "finance/caixa/caixa.h"
#include "finance/cadconta/cadconta.h"
#include "finance/contratos/contratos.h"
#include "finance/crediario/crediario.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/db/Unidade.h"
#include "platform/ui/Aplicacao.h"
#include "platform/ui/Messages.h"
#include "quotes/consignacao/nfe_consignacao.h"
#include "quotes/orcamentos/conversao.h"
#include "quotes/orcamentos/orcamentos.h"
#include "registries/clientes/clientes.h"
#include "registries/clientes/lista_clientes.h"
#include "sales/nfe/rascunho_nfe.h"
#include "sales/mobile/mobile.h"
#include "sales/pedidos/faturamento.h"
#include "sales/trocas/trocas.h"
#include "service_orders/nfe/emissao_nfe.h"
#include "service_orders/agenda/agenda.h"
#include "service_orders/multi/abertura_multipla.h"
#include "service_orders/recargas/recargas.h"
#include "service_orders/situacoes/situacoes.h"
#include "service_orders/os/ordens.h"
#include "service_orders/web/osweb.h"
#include "stock/compras/compras.h"
#include "stock/compras/nfe_compras.h"
#include "stock/cotacao/cotacoes.h"
#include "stock/movestoque/movestoque.h"
#include "tests/terminais/terminal/editores.h"

#include <QApplication>
#include <QPushButton>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace {

const QString kNaoLocalizadoTerminal = QStringLiteral("Registro não localizado!");

QString escapa(QString s)
{
    return s.replace(u'\\', QStringLiteral("\\\\")).replace(u'\n', QStringLiteral("\\n")).replace(u'\r', QString()).replace(u'\t', u' ');
}

void responde(const QStringList& campos)
{
    QStringList e;
    for (const QString& c : campos)
        e << escapa(c);
    // a conflict met on another thread answers too: one whole line at a time
    static std::mutex m;
    const std::lock_guard<std::mutex> l(m);
    std::cout << e.join(u'\t').toStdString() << std::endl;
}

std::optional<QString> linha()
{
    std::string s;
    if (!std::getline(std::cin, s))
        return std::nullopt;
    return QString::fromStdString(s);
}

QStringList erro(const db::Error& e)
{
    const QString tipo = e.isLockConflict() ? QStringLiteral("conflito")
                         : e.isUniqueViolation() ? QStringLiteral("unico")
                                                 : QStringLiteral("outro");
    return {QStringLiteral("erro"), tipo, e.message()};
}

class Terminal
{
public:
    QStringList executa(const QStringList& c)
    {
        if (auto r = editores_.executa(c))
            return *r;
        if (auto r = gravadores_.executa(c))
            return *r;
        const QString& cmd = c.value(0);
        if (auto r = abertos_.executa(c))
            return *r;
        if (auto r = copias_.executa(c))
            return *r;
        if (cmd == QLatin1String("login"))
            return login(c.value(1), c.value(2), c.size() > 3 ? c.value(3).toInt() : 1);
        if (cmd == QLatin1String("atualizar")) {
            // "Atualizar" of the upgrade dialog, its question answered Yes; the boxes go to the test
            const ui::MessageHandler antes = ui::setMessageHandler([](const ui::Message& m) {
                responde({QStringLiteral("caixa"), m.title, m.text});
                return m.buttons == ui::Buttons::YesNo ? ui::Answer::Yes : ui::Answer::Ok;
            });
            {
                TVersaoBDForm f;
                f.show();
                if (auto* b = f.findChild<QPushButton*>(QStringLiteral("bt_atualizar")))
                    b->click();
            }
            ui::setMessageHandler(antes);
            DM->Database.transaction().commit();
            return {QStringLiteral("ok"), db::scalar(DM->Database, QStringLiteral("select versao from versaobd")).toString()};
        }
        if (cmd == QLatin1String("empresas")) {
            QStringList r{QStringLiteral("ok")};
            for (const EmpresaLista& e : lista_empresas())
                r << QStringLiteral("%1 %2").arg(e.id).arg(e.razao);
            return r;
        }
        if (cmd == QLatin1String("config"))
            return {QStringLiteral("ok"), DM->ConfigQuery.eof() ? QStringLiteral("(sem linha)") : DM->ConfigQuery.value(c.value(1)).toString()};
        if (cmd == QLatin1String("novo")) {
            cliente_.emplace(DM->registro(QStringLiteral("CLIENTES")));
            inicia_cliente(*cliente_);
            return {QStringLiteral("ok")};
        }
        if (cmd == QLatin1String("abre")) {
            cliente_.emplace(DM->registro(QStringLiteral("CLIENTES")));
            if (!cliente_->load(c.value(1).toInt()))
                return {QStringLiteral("erro"), QStringLiteral("outro"), QStringLiteral("Registro não localizado!")};
            return {QStringLiteral("ok"), cliente_->value(QStringLiteral("COD")).toString()};
        }
        if (cmd == QLatin1String("poe")) {
            cliente_->setValue(c.value(1), c.value(2));
            return {QStringLiteral("ok")};
        }
        if (cmd == QLatin1String("grava")) {
            const QVariant id = grava_cliente(DM->Database, *cliente_, DM->empresa());
            return {QStringLiteral("ok"), id.toString(), cliente_->value(QStringLiteral("COD")).toString()};
        }
        if (cmd == QLatin1String("exclui")) {
            exclui_cliente(DM->Database, c.value(1).toInt());
            return {QStringLiteral("ok")};
        }
        if (cmd == QLatin1String("le")) {
            db::Record r = DM->registro(QStringLiteral("CLIENTES"));
            if (!r.load(c.value(1).toInt()))
                return {QStringLiteral("erro"), QStringLiteral("outro"), QStringLiteral("Registro não localizado!")};
            return {QStringLiteral("ok"), r.value(c.value(2)).toString()};
        }
        if (cmd == QLatin1String("novos")) {
            QStringList codigos;
            for (int i = 0; i < c.value(1).toInt(); ++i) {
                db::Record r = DM->registro(QStringLiteral("CLIENTES"));
                inicia_cliente(r);
                r.setValue(QStringLiteral("RAZAO"), QStringLiteral("%1 %2").arg(c.value(2)).arg(i));
                grava_cliente(DM->Database, r, DM->empresa());
                codigos << r.value(QStringLiteral("COD")).toString();
            }
            return {QStringLiteral("ok"), codigos.join(u',')};
        }
        if (cmd == QLatin1String("equip"))
            return {QStringLiteral("ok"), equipamento(c.value(1).toInt(), c.value(2))};
        if (cmd == QLatin1String("equips")) {
            QStringList codigos;
            for (int i = 0; i < c.value(1).toInt(); ++i)
                codigos << equipamento(c.value(2).toInt(), QStringLiteral("EQUIPAMENTO %1").arg(i));
            return {QStringLiteral("ok"), codigos.join(u',')};
        }
        if (cmd == QLatin1String("osmulti")) {
            multiOS_ = c.value(1) == QLatin1String("S");
            return {QStringLiteral("ok")};
        }
        if (cmd == QLatin1String("osnova")) {
            const os::Gravacao g = novaOS();
            return {QStringLiteral("ok"), g.idordem.toString(), g.nordem};
        }
        if (cmd == QLatin1String("osnovas")) {
            QStringList numeros;
            for (int i = 0; i < c.value(1).toInt(); ++i)
                numeros << novaOS().nordem;
            return {QStringLiteral("ok"), numeros.join(u',')};
        }
        if (cmd == QLatin1String("recargas")) {
            const recargas::ConfigRecarga cfg = recargas::config_recarga();
            QStringList numeros;
            for (int i = 0; i < c.value(1).toInt(); ++i) {
                db::Record r = recargas::registro(DM->Database);
                recargas::prepara_nova(r, cfg, QDate::currentDate());
                recargas::grava(DM->Database, r, DM->empresa(), cfg);
                numeros << r.value(QStringLiteral("NRECARGA")).toString();
            }
            return {QStringLiteral("ok"), numeros.join(u',')};
        }
        if (cmd == QLatin1String("agendas")) {
            QStringList codigos;
            for (int i = 0; i < c.value(1).toInt(); ++i) {
                const QDateTime ini(QDate::currentDate(), QTime(8, 0));
                db::Record r = agenda::nova(DM->Database, ini, ini.addSecs(1800), QDate::currentDate());
                agenda::grava(DM->Database, r, DM->empresa());
                codigos << r.value(QStringLiteral("CODIGO")).toString();
            }
            return {QStringLiteral("ok"), codigos.join(u',')};
        }
        if (cmd == QLatin1String("oslote")) {
            osmulti::PorCliente p;
            p.comum.cadastro = QDate::currentDate();
            p.comum.situacao = QStringLiteral("Aberta");
            p.equipamentos.resize(size_t(c.value(1).toInt()));
            return {QStringLiteral("ok"), osmulti::abre_por_cliente(DM->Database, p, configOS(), sessaoOS()).join(u',')};
        }
        if (cmd == QLatin1String("osimporta")) {
            osweb::ContextoImportacao x;
            x.empresa = DM->empresa();
            x.login = usuario_login();
            const osweb::Importacao r =
                osweb::importa(DM->Database, {QStringLiteral("127.0.0.1"), c.value(1), c.value(3), c.value(4), c.value(2)}, x);
            if (!r.erro.isEmpty())
                return {QStringLiteral("erro"), QStringLiteral("outro"), r.erro};
            return {QStringLiteral("ok"), r.numeros.join(u','), QString::number(r.tomadas)};
        }
        if (cmd == QLatin1String("mobexporta")) {
            try {
                mobile::Remoto r({QStringLiteral("127.0.0.1"), c.value(1).toInt(), c.value(2), c.value(3), c.value(4)});
                mobile::exporta(DM->Database, r, c.value(5).toInt(), DM->empresa(), {});
            } catch (const mobile::Ocupado&) {
                return {QStringLiteral("erro"), QStringLiteral("outro"), mobile::Ocupado::mensagem()};
            } catch (const mobile::Erro& e) {
                return {QStringLiteral("erro"), QStringLiteral("outro"), QStringLiteral("Erro ao conectar: ") + QString::fromStdString(e.what())};
            }
            return {QStringLiteral("ok")};
        }
        if (cmd == QLatin1String("osabre")) {
            auto d = std::make_unique<os::Documento>(DM->Database);
            if (!os::carrega_os(*d, c.value(1).toInt()))
                return {QStringLiteral("erro"), QStringLiteral("outro"), QStringLiteral("Registro não localizado!")};
            auto t = std::make_unique<os::TravaOS>(DM->Database, c.value(1).toInt());
            t->trava();
            ordem_ = std::move(d);
            trava_ = std::move(t);
            return {QStringLiteral("ok"), ordem_->ordem().value(QStringLiteral("NORDEM")).toString()};
        }
        if (cmd == QLatin1String("osgrava")) {
            const os::Gravacao g = os::grava_os(DM->Database, *ordem_, configOS(), sessaoOS(), false, trava_.get());
            return {QStringLiteral("ok"), g.nordem};
        }
        if (cmd == QLatin1String("osfecha")) {
            trava_.reset();
            ordem_.reset();
            DM->Transaction().rollbackRetaining();
            return {QStringLiteral("ok")};
        }
        if (cmd == QLatin1String("baixa")) {
            const auto conta = baixas::le_conta(DM->Database, baixas::Lado::Receber, c.value(1).toInt());
            if (!conta)
                return {QStringLiteral("erro"), QStringLiteral("outro"), QStringLiteral("Registro não localizado!")};
            baixas::BaixaSimples b;
            b.abre(*conta, sessao(), QDate::currentDate());
            b.recebido = money::arredonda_centavos(c.value(2).toDouble());
            b.atualiza_saldo();
            b.idconta = c.value(3).toInt();
            baixas::confirma_baixa(DM->Database, b, QDate::currentDate(), QDateTime::currentDateTime());
            return {QStringLiteral("ok")};
        }
        if (cmd == QLatin1String("credito")) {
            crediario::Contrato k;
            k.empresa = DM->empresa();
            k.idcliente = QStringLiteral("0001");
            k.nomecliente = c.value(1);
            const auto parcelas = crediario::parcelas_lote({1, c.value(2).toInt(), crediario::Intervalo::Mensal, 0, QDate::currentDate(),
                                                        money::Centavos(10000)});
            return {QStringLiteral("ok"), QString::number(crediario::grava_crediario(DM->Database, k, parcelas, QDate::currentDate()))};
        }
        if (cmd == QLatin1String("credpaga")) {
            crediario::Pagamento p;
            p.empresa = DM->empresa();
            p.idcontarec = c.value(1).toInt();
            p.valor = money::Centavos(10000);
            p.aPagar = money::arredonda_centavos(c.value(2).toDouble());
            p.jurosdesc = p.aPagar - p.valor;
            p.data = QDate::currentDate();
            p.idconta = c.value(3).toInt();
            p.login = usuario_login();
            crediario::paga_parcela(DM->Database, p, QDate::currentDate());
            return {QStringLiteral("ok")};
        }
        if (cmd == QLatin1String("baixas")) {
            std::vector<int> ids;
            for (const QString& id : c.value(1).split(u','))
                ids.push_back(id.toInt());
            baixas::BaixaMultipla b;
            b.abre(baixas::Lado::Receber, baixas::linhas_multi(DM->Database, baixas::Lado::Receber, ids), sessao(), QDate::currentDate());
            b.idconta = c.value(2).toInt();
            baixas::confirma_baixa_multipla(DM->Database, b, sessao(), QDateTime::currentDateTime());
            return {QStringLiteral("ok")};
        }
        if (cmd == QLatin1String("boleto")) {
            db::Record r = DM->registro(QStringLiteral("CONTASREC"));
            r.setValue(QStringLiteral("NOMECONTA"), QStringLiteral("BOLETO"));
            r.setValue(QStringLiteral("SITUACAO"), QStringLiteral("a Receber"));
            r.setValue(QStringLiteral("DATAVENCTO"), QDate::currentDate());
            r.setValue(QStringLiteral("VALOR"), c.value(1).toDouble());
            r.setValue(QStringLiteral("ESPECIE"), QStringLiteral("Boleto"));
            r.setValue(QStringLiteral("BLT_CONTA"), c.value(2).toInt());
            const int id = cadconta::grava_conta(DM->Database, cadconta::Lado::Receber, r, DM->empresa(), true, QDate::currentDate());
            return {QStringLiteral("ok"), db::scalar(DM->Database, QStringLiteral("select nossonumero from contasrec_boletos where idcontarec = :id"),
                                                     {{QStringLiteral("id"), id}}).toString()};
        }
        if (cmd == QLatin1String("faturas")) {
            QStringList numeros;
            for (int i = 0; i < c.value(1).toInt(); ++i)
                numeros << faturaPedido(c.value(2), c.value(3));
            return {QStringLiteral("ok"), numeros.join(u',')};
        }
        if (cmd == QLatin1String("compras")) {
            QStringList r;
            for (int i = 0; i < c.value(1).toInt(); ++i) {
                compras::Compra p = compras::nova_compra(QDate::currentDate());
                documentos::Linha e;
                e.codigo = c.value(2);
                e.descricao = QStringLiteral("PRODUTO ") + e.codigo;
                e.qtde = money::Decimal(2);
                e.valor = money::Decimal(10);
                e.total = money::Decimal(20);
                compras::inclui(p, e, compras::produto_exato(DM->Database, DM->empresa(), e.codigo));
                compras::grava_compra(DM->Database, DM->empresa(), p);
                r << p.idcompra.toString() + u':' + p.ncompra();
            }
            return {QStringLiteral("ok"), r.join(u',')};
        }
        if (cmd == QLatin1String("situacoes")) {
            // each name given saved as a new service-order status of the company, as "Situação (OS)"
            // saves it; the answer lists those taken
            QStringList r;
            for (const QString& nome : c.mid(1)) {
                db::Record s(DM->Database, QStringLiteral("OSTIPO"), QStringLiteral("IDOSTIPO"), QStringLiteral("GEN_OSTIPO_ID"));
                s.setValue(QStringLiteral("SITUACAO"), nome);
                try {
                    situacoes::grava(DM->Database, s, DM->empresa());
                    r << nome;
                } catch (const db::Error& e) {
                    if (e.message() != situacoes::nome_repetido())
                        throw;
                }
            }
            return {QStringLiteral("ok"), r.join(u',')};
        }
        if (cmd == QLatin1String("cotacoes")) {
            QStringList r;
            for (int i = 0; i < c.value(1).toInt(); ++i) {
                cotacao::Cotacao k = cotacao::nova(QDate::currentDate());
                cotacao::inclui(k, {QStringLiteral("P1"), QStringLiteral("PRODUTO P1"), QStringLiteral("UN")}, money::Decimal(i + 1));
                cotacao::grava(DM->Database, DM->empresa(), k);
                r << k.ncotacao();
            }
            return {QStringLiteral("ok"), r.join(u',')};
        }
        if (cmd == QLatin1String("orcamentos")) {
            QStringList r;
            for (int i = 0; i < c.value(1).toInt(); ++i) {
                orcamentos::Orcamento o = orcamentos::novo_orcamento(DM->empresa(), QDate::currentDate(), {});
                o.cab[QStringLiteral("NOMECLI")] = QStringLiteral("CLIENTE %1").arg(i);
                o.produtos = {linhaOrcamento("P1", 2, 10), linhaOrcamento("P2", 1, 5)};
                o.servicos = {linhaOrcamento("S1", 1, 50)};
                orcamentos::recalcula(o);
                orcamentos::grava(DM->Database, DM->empresa(), o, false);
                r << o.id.toString() + u':' + o.numero();
            }
            return {QStringLiteral("ok"), r.join(u',')};
        }
        if (cmd == QLatin1String("orcespelha")) {
            QStringList r;
            for (int i = 0; i < c.value(2).toInt(); ++i) {
                const QVariant id = orcamentos::espelha(DM->Database, DM->empresa(), c.value(1).toInt(), std::nullopt);
                r << id.toString() + u':'
                         + db::scalar(DM->Database, QStringLiteral("select norcamento from orcamento where idorcamento = :id"),
                                      {{QStringLiteral("id"), id}})
                               .toString();
            }
            return {QStringLiteral("ok"), r.join(u',')};
        }
        if (cmd == QLatin1String("orcconverte")) {
            QStringList r;
            for (const QString& id : c.value(1).split(u','))
                r << orcamentos::gera_os_orcamento(DM->Database, id.toInt(), configOS(), sessaoOS(),
                                                   os::funcionario_do_usuario(DM->Database, usuario_id()))
                         .nordem;
            return {QStringLiteral("ok"), r.join(u',')};
        }
        if (cmd == QLatin1String("xmlcompra")) {
            QStringList r;
            for (int i = 0; i < c.value(1).toInt(); ++i) {
                const auto x = compras::importa_arquivo(DM->Database, DM->empresa(), c.value(2), QDate::currentDate(),
                                                        [](const QString&) { return true; });
                if (const auto* m = std::get_if<QString>(&x))
                    return {QStringLiteral("erro"), *m};
                const auto& k = std::get<compras::Importada>(x);
                r << k.ncompra + u':'
                         + db::scalar(DM->Database, QStringLiteral("select cod from fornecedores where idfornecedor = :id"),
                                      {{QStringLiteral("id"), k.idfornecedor}})
                               .toString();
            }
            return {QStringLiteral("ok"), r.join(u',')};
        }
        if (cmd == QLatin1String("xmlnota")) {
            const auto pergunta = [](const QString& texto) {
                responde({QStringLiteral("pergunta"), texto});
                const auto l = linha();
                return l && *l == QLatin1String("sim");
            };
            const auto x = c.size() > 2 ? compras::importa_arquivo(DM->Database, DM->empresa(), c.value(1), QDate::currentDate(), pergunta,
                                                                   c.value(2).toInt())
                                        : compras::importa_arquivo(DM->Database, DM->empresa(), c.value(1), QDate::currentDate(), pergunta);
            if (const auto* m = std::get_if<QString>(&x))
                return {QStringLiteral("erro"), *m};
            if (std::holds_alternative<compras::NaoImportada>(x))
                return {QStringLiteral("naoimportada")};
            return {QStringLiteral("ok"), std::get<compras::Importada>(x).ncompra};
        }
        if (cmd == QLatin1String("entrega")) {
            const compras::Sessao s{DM->empresa(), QDate::currentDate(), DM->ConfigQuery.value(QStringLiteral("EST_METODOPRECO")).toString(),
                                    false};
            const auto r = compras::entrega(DM->Database, s, c.value(1).toInt(), [](const QString&) { return true; });
            if (!r.ok())
                return {QStringLiteral("erro"), QStringLiteral("outro"), r.recusa.texto};
            return {QStringLiteral("ok")};
        }
        if (cmd == QLatin1String("movlinha")) {
            if (!movimento_) {
                movimento_.emplace(DM->Database, QStringLiteral("PRODMOV"), QStringLiteral("IDPRODMOV"), QStringLiteral("GEN_PRODMOV_ID"));
                movestoque::novo_cabecalho(*movimento_, DM->empresa(), c.value(1), QDateTime::currentDateTime());
                chave_ = movestoque::nova_chave(DM->Database);
            }
            const int id = movestoque::inclui_linha(DM->Database, DM->empresa(), chave_, c.value(1),
                                                    movestoque::linha(QString(), c.value(2), c.value(2), *money::Decimal::le(c.value(3))));
            return {QStringLiteral("ok"), QString::number(id)};
        }
        if (cmd == QLatin1String("movgrava")) {
            const QString codigo = movestoque::grava(DM->Database, *movimento_, chave_);
            movimento_.reset();
            return {QStringLiteral("ok"), codigo};
        }
        if (cmd == QLatin1String("fatmulti")) {
            std::vector<QVariantMap> marcadas;
            for (const QString& id : c.value(1).split(u','))
                for (const QVariantMap& l : db::le_linhas(DM->Database, QStringLiteral("select ") + vendaslista::colunas_lista()
                                                                            + QStringLiteral(" from vendas where idvenda = :id"),
                                                          {{QStringLiteral("id"), id.toInt()}}))
                    marcadas.push_back(l);
            const fatmulti::Escolha e = fatmulti::escolhe(marcadas);
            if (e.recusa)
                return {QStringLiteral("erro"), QStringLiteral("outro"), *e.recusa};
            fatmulti::fatura(DM->Database, DM->empresa(), e.pedidos, QDate::fromString(c.value(2), Qt::ISODate), QDate::currentDate());
            return {QStringLiteral("ok")};
        }
        if (cmd == QLatin1String("reabre")) {
            vendaslista::reabre_pedido(DM->Database, DM->empresa(), c.value(1).toInt());
            return {QStringLiteral("ok")};
        }
        if (cmd == QLatin1String("nfe")) {
            osnfe::Emissao e;
            e.origem = osnfe::abertura(DM->Database, osnfe::ids_ordens(c.value(2)));
            e.empresa = DM->empresa();
            e.idEmitente = c.value(1).toInt();
            e.metodo = osnfe::Metodo(c.value(3).toInt());
            e.itens = osnfe::Itens::ProdutosEServicos;
            e.formaPagto = QStringLiteral("2 - Pagamento à prazo");
            e.geraReceber = true;
            e.vencimento = QDate::currentDate().addDays(30);
            e.sessao = sessaoOS();
            QStringList numeros;
            for (int i = 0; i < std::max(1, c.value(4).toInt()); ++i)
                numeros << osnfe::emite(DM->Database, e).numeros;
            return {QStringLiteral("ok"), numeros.join(u',')};
        }
        if (cmd == QLatin1String("nfconsig") || cmd == QLatin1String("nfpedido")) {
            const bool consig = cmd == QLatin1String("nfconsig");
            QStringList numeros;
            for (int i = 0; i < std::max(1, c.value(consig ? 4 : 2).toInt()); ++i) {
                if (consig) {
                    const auto tipo = consignacao::tipo_nf(c.value(3));
                    if (!tipo)
                        return {QStringLiteral("erro"), QStringLiteral("outro"), QStringLiteral("tipo desconhecido: ") + c.value(3)};
                    const auto nf = consignacao::gera_nfe_rascunho(DM->Database, c.value(2).toInt(), *tipo, c.value(1).toInt(),
                                                                   QDate::currentDate());
                    if (!nf)
                        return {QStringLiteral("erro"), QStringLiteral("outro"), kNaoLocalizadoTerminal};
                    numeros << nf->numero;
                } else {
                    const auto nf = pedidos::gera_nfe_rascunho(DM->Database, c.value(1).toInt(), QStringLiteral("55"), QDate::currentDate());
                    if (!nf)
                        return {QStringLiteral("erro"), QStringLiteral("outro"), kNaoLocalizadoTerminal};
                    numeros << nf->numero;
                }
            }
            return {QStringLiteral("ok"), numeros.join(u',')};
        }
        if (cmd == QLatin1String("contratos") || cmd == QLatin1String("fixas")) {
            const int mes = c.value(1).toInt(), ano = c.value(2).toInt();
            contratos::Resultado r;
            if (cmd == QLatin1String("contratos")) {
                contratos::Faturamento f;
                f.empresa = DM->empresa();
                f.mes = mes;
                f.ano = ano;
                f.hoje = QDate::currentDate();
                r = contratos::lanca_contratos(DM->Database, f);
            } else {
                r = contratos::lanca_fixas(DM->Database, DM->empresa(), 0, mes, ano, QDate::currentDate());
            }
            if (!r.recusa.isEmpty())
                return {QStringLiteral("erro"), QStringLiteral("outro"), r.recusa};
            return {QStringLiteral("ok"), QString::number(r.lancados)};
        }
        if (cmd == QLatin1String("troca")) {
            const auto p = trocas::localiza_pedido(DM->Database, DM->empresa(), c.value(1));
            if (const auto recusa = trocas::recusa_inicio(p))
                return {QStringLiteral("erro"), QStringLiteral("outro"), *recusa};
            pedidoTroca_ = *p;
            troca_ = trocas::nova_troca(*p, DM->empresa(), QDateTime::currentDateTime());
            if (const auto recusa = trocas::inclui(DM->Database, *troca_, *p, trocas::Devolvido{c.value(2), *money::Decimal::le(c.value(3))},
                                                   std::nullopt))
                return {QStringLiteral("erro"), QStringLiteral("outro"), *recusa};
            return {QStringLiteral("ok")};
        }
        if (cmd == QLatin1String("trocagrava")) {
            const trocas::Faturamento f{QStringLiteral("Dinheiro"), QDate::currentDate(), true, usuario_login(), 2, QDate::currentDate()};
            if (c.size() > 1)
                trocas::grava_troca(DM->Database, *troca_, *pedidoTroca_, f, c.value(1).toInt());
            else
                trocas::grava_troca(DM->Database, *troca_, *pedidoTroca_, f);
            return {QStringLiteral("ok"), troca_->ntroca};
        }
        if (cmd == QLatin1String("lancamentos"))
            return lancamentos(c.value(1), c.value(2).toInt(), c.value(3).toInt(), c.value(4).toInt(), c.value(5));
        if (cmd == QLatin1String("notas") || cmd == QLatin1String("baixas1")) {
            const int n = c.value(1).toInt(), de = c.value(2).toInt(), ate = c.value(3).toInt();
            int recusados = 0;
            QString mensagem;
            for (int i = 0; i < n; ++i) {
                const int id = de + i % (ate - de + 1);
                try {
                    if (cmd == QLatin1String("notas")) {
                        db::Record r = DM->registro(QStringLiteral("CONTASREC"));
                        if (!r.load(id))
                            throw db::Error(kNaoLocalizadoTerminal);
                        r.setValue(QStringLiteral("DESCRICAO"), QStringLiteral("%1 %2").arg(c.value(4)).arg(i));
                        cadconta::grava_conta(DM->Database, cadconta::Lado::Receber, r, DM->empresa(), false, QDate::currentDate());
                    } else {
                        const auto conta = baixas::le_conta(DM->Database, baixas::Lado::Receber, id);
                        if (!conta)
                            throw db::Error(kNaoLocalizadoTerminal);
                        baixas::BaixaSimples b;
                        b.abre(*conta, sessao(), QDate::currentDate());
                        b.recebido = money::arredonda_centavos(1.0);
                        b.atualiza_saldo();
                        b.idconta = c.value(4).toInt();
                        baixas::confirma_baixa(DM->Database, b, QDate::currentDate(), QDateTime::currentDateTime());
                    }
                } catch (const db::Error& e) {
                    if (!recusados++)
                        mensagem = e.message();
                }
            }
            return {QStringLiteral("ok"), QString::number(recusados), mensagem};
        }
        if (cmd == QLatin1String("pausa")) {
            db::setCommitHook([] {
                db::setCommitHook({});
                responde({QStringLiteral("pausado")});
                while (auto l = linha())
                    if (*l == QLatin1String("segue"))
                        return;
            });
            return {QStringLiteral("ok")};
        }
        return {QStringLiteral("erro"), QStringLiteral("outro"), QStringLiteral("comando desconhecido: ") + cmd};
    }

private:
    os::ConfigOS configOS() const
    {
        os::ConfigOS cfg = os::config_os();
        cfg.multiNumeracao = multiOS_;
        cfg.digitos = QStringLiteral("6");
        return cfg;
    }
    os::Sessao sessaoOS() const { return {DM->empresa(), usuario_login(), QDateTime::currentDateTime()}; }
    os::Gravacao novaOS()
    {
        os::Documento d(DM->Database);
        os::nova_os(d, configOS(), sessaoOS());
        return os::grava_os(DM->Database, d, configOS(), sessaoOS(), false);
    }

    QString faturaPedido(const QString& nprod, const QString& qtde)
    {
        const pedidos::ConfigPedido c = pedidos::ConfigPedido::atual();
        const QDateTime agora = QDateTime::currentDateTime();
        pedidos::Pedido p = pedidos::novo_pedido(DM->Database, DM->empresa(), c, agora,
                                                 pedidos::faz_vhash(agora, QString::number(QCoreApplication::applicationPid())));
        p.cab[QStringLiteral("NOMECLI")] = QStringLiteral("CONSUMIDOR");
        p.cab[QStringLiteral("STATUS")] = QStringLiteral("Faturado");
        const auto prod = pedidos::produto_por_nprod(DM->Database, DM->empresa(), nprod);
        if (!prod)
            throw db::Error(QStringLiteral("Produto não localizado."));
        pedidos::inclui_produto(p, pedidos::linha_produto(*prod, *money::Decimal::le(qtde), prod->precos[0], {}, {}, {}, c.tabela_venda, c),
                                documentos::Juncao::Codigo, std::nullopt, c, {});
        p.plano.push_back({QStringLiteral("01/01"), QStringLiteral("Dinheiro"), agora.date(), p.totais.total.centavos()});
        pedidos::fatura_pedido(DM->Database, DM->empresa(), p, pedidos::SessaoVenda::atual());
        return p.nvenda();
    }

    static documentos::Linha linhaOrcamento(const char* codigo, int qtde, int valor)
    {
        documentos::Linha l;
        l.codigo = QString::fromLatin1(codigo);
        l.descricao = QStringLiteral("ITEM ") + l.codigo;
        l.qtde = money::Decimal(qtde);
        l.valor = money::Decimal(valor);
        documentos::calcula(l);
        return l;
    }

    // Each posting saved as its screen saves it, in a unit of its own that commits it.
    QStringList lancamentos(const QString& tipo, int rodadas, int conta, int plano, const QString& cliente)
    {
        const QDate hoje = QDate::currentDate();
        const pedidos::ConfigPedido config = pedidos::ConfigPedido::atual();
        int recusados = 0;
        QString mensagem;
        auto posta = [&](const auto& grava) {
            try {
                grava();
            } catch (const db::Error& e) {
                if (!recusados++)
                    mensagem = e.message();
            }
        };
        for (int i = 0; i < rodadas; ++i) {
            if (tipo == QLatin1String("caixa")) {
                for (const auto t : {caixa::Lancamento::Saida, caixa::Lancamento::Entrada})
                    posta([&] {
                        caixa::Lancamento l;
                        l.tipo = t;
                        l.idconta = conta;
                        l.data = hoje;
                        l.nomeconta = QStringLiteral("RODADA %1").arg(i);
                        l.idplanoconta = plano;
                        l.grupo = QStringLiteral("2.01 - FIXAS");
                        l.valor = money::Centavos(101 + i % 97);
                        caixa::grava_lancamento(DM->Database, l, DM->empresa(), usuario_login());
                    });
            } else if (tipo == QLatin1String("contas")) {
                for (const auto lado : {cadconta::Lado::Pagar, cadconta::Lado::Receber})
                    posta([&] {
                        const bool receber = lado == cadconta::Lado::Receber;
                        db::Record r = DM->registro(receber ? QStringLiteral("CONTASREC") : QStringLiteral("CONTASPAG"));
                        r.setValue(QStringLiteral("NOMECONTA"), QStringLiteral("RODADA %1").arg(i));
                        r.setValue(QStringLiteral("SITUACAO"), receber ? QStringLiteral("a Receber") : QStringLiteral("a Pagar"));
                        r.setValue(QStringLiteral("IDPLANOCONTA"), plano);
                        r.setValue(QStringLiteral("DATAVENCTO"), hoje);
                        r.setValue(QStringLiteral("VALOR"), (203 + i % 89) / 100.0);
                        cadconta::grava_conta(DM->Database, lado, r, DM->empresa(), false, hoje);
                    });
            } else if (tipo == QLatin1String("vendas")) {
                const QDateTime agora = QDateTime::currentDateTime();
                pedidos::Pedido p = pedidos::novo_pedido(DM->Database, DM->empresa(), config, agora,
                                                         pedidos::faz_vhash(agora, QString::number(QCoreApplication::applicationPid())),
                                                         cliente, QStringLiteral("MARIA"));
                p.cab[QStringLiteral("STATUS")] = QStringLiteral("a Faturar");
                posta([&] { pedidos::grava_pedido(DM->Database, DM->empresa(), p); });
                // every fifth order saved again a day earlier: the client's latest sale is then in doubt
                if (i % 5 == 0 && !p.novo()) {
                    p.cab[QStringLiteral("DATAVENDA")] = hoje.addDays(-1);
                    posta([&] { pedidos::grava_pedido(DM->Database, DM->empresa(), p); });
                }
            } else if (tipo == QLatin1String("flex")) {
                posta([&] {
                    flex::inclui_acerto(DM->Database, DM->empresa(), conta, QStringLiteral("RODADA %1").arg(i),
                                        money::Centavos(i % 2 ? 101 + i % 97 : -(57 + i % 31)), hoje);
                });
            } else {
                return {QStringLiteral("erro"), QStringLiteral("outro"), QStringLiteral("lançamento desconhecido: ") + tipo};
            }
        }
        return {QStringLiteral("ok"), QString::number(recusados), mensagem};
    }

    static baixas::Sessao sessao() { return {DM->empresa(), usuario_login(), 0, 0}; }

    QString equipamento(int idcliente, const QString& descricao)
    {
        db::Record cli = DM->registro(QStringLiteral("CLIENTES"));
        if (!cli.load(idcliente))
            throw db::Error(QStringLiteral("Registro não localizado!"));
        db::Record e = DM->registro(QStringLiteral("EQUIPCLI"));
        e.setValue(QStringLiteral("STATUS"), QStringLiteral("Ativo"));
        e.setValue(QStringLiteral("DESCRICAO"), descricao);
        grava_equipamento(DM->Database, e, idcliente, cli.value(QStringLiteral("COD")).toString(), cli.value(QStringLiteral("EMPRESA")));
        return e.value(QStringLiteral("CODIGO")).toString();
    }

    QStringList login(const QString& login, const QString& senha, int empresa)
    {
        const QVariant id = db::scalar(DM->Database, QStringLiteral("select idusuario from usuarios where login = :l"),
                                       {{QStringLiteral("l"), login}});
        switch (efetua_login(id.toInt(), empresa, senha)) {
        case ResultadoLogin::Ok:
            return {QStringLiteral("ok"), usuario_login(), QString::number(usuario_id())};
        case ResultadoLogin::EmpresaNaoPermitida:
            return {QStringLiteral("erro"), QStringLiteral("outro"), QStringLiteral("Usuário sem permissão pra acessar a empresa selecionada.")};
        case ResultadoLogin::SenhaIncorreta:
            break;
        }
        return {QStringLiteral("erro"), QStringLiteral("outro"), QStringLiteral("Senha incorreta.")};
    }

    std::optional<db::Record> cliente_;
    std::optional<trocas::PedidoTroca> pedidoTroca_;
    std::optional<trocas::Troca> troca_;
    std::optional<db::Record> movimento_;
    QString chave_;
    bool multiOS_ = false;
    std::unique_ptr<os::Documento> ordem_;
    std::unique_ptr<os::TravaOS> trava_;
    Abertos abertos_;
    Copias copias_;
    EditoresTerminal editores_{responde, linha};
    GravadoresTerminal gravadores_;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::Aplicacao app(argc, argv);
    if (argc < 2) {
        std::cerr << "uso: zeltra-terminal <pasta do programa>" << std::endl;
        return 2;
    }
    // a box would wait for a click nobody gives: its text goes to the test instead
    ui::setMessageHandler([](const ui::Message& m) {
        responde({QStringLiteral("caixa"), m.title, m.text});
        return ui::Answer::Ok;
    });
    define_pasta_programa(QString::fromLocal8Bit(argv[1]));
    duracao_splash_ms() = 0; // the start-up's upkeep runs; nobody looks at its splash
    // what the splash says while the start waits, for the test to read
    QTimer avisos;
    QString ultimoAviso;
    QObject::connect(&avisos, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<TSplashForm*>(w); s && s->isVisible() && !s->aviso().isEmpty() && s->aviso() != ultimoAviso) {
                ultimoAviso = s->aviso();
                responde({QStringLiteral("aviso"), ultimoAviso});
            }
    });
    avisos.start(50);
    const QString para = qEnvironmentVariable("ZELTRA_TERMINAL_PARA");
    QString sinal = qEnvironmentVariable("ZELTRA_TERMINAL_SINAL");
    int vez = qEnvironmentVariableIsSet("ZELTRA_TERMINAL_VEZ") ? qEnvironmentVariableIntValue("ZELTRA_TERMINAL_VEZ") : 1;
    if (!para.isEmpty() || !sinal.isEmpty())
        db::setStatementHook([para, sinal, vez](db::Database&, const QString& sql) mutable {
            if (!sinal.isEmpty() && sql.contains(sinal)) {
                sinal.clear();
                ::raise(SIGTERM);
            }
            if (para.isEmpty() || !sql.contains(para) || --vez > 0)
                return;
            responde({QStringLiteral("parado")});
            for (;;)
                QThread::sleep(1);
        });
    Programa programa;
    // as the program: SIGTERM and SIGINT end it, during the start through its waits
    trata_sinais_de_termino([&programa](int) { encerra_por_sinal(programa); });
    try {
        const QStringList args = argc > 2 ? QStringList{QString::fromLocal8Bit(argv[2])} : QStringList{};
        if (!inicia_programa(programa, args))
            return 1;
    } catch (const db::Error& e) {
        responde(erro(e));
        return 1;
    }
    avisos.stop();
    responde({QStringLiteral("pronto"), QString::number(QCoreApplication::applicationPid())});
    Terminal t;
    std::atomic<bool> travou{false};
    const espera::Conflitos conflitos([&travou](espera::Recusa) {
        if (!travou.exchange(true))
            responde({QStringLiteral("travado")});
    });
    while (auto l = linha()) {
        const QStringList c = l->split(u'\t');
        if (c.value(0) == QLatin1String("sai"))
            break;
        travou = false;
        try {
            responde(t.executa(c));
        } catch (const db::Error& e) {
            responde(erro(e));
        }
    }
    return 0;
}
