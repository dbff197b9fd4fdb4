#include "sales/pedidos/faturamento.h"

#include "core/config.h"
#include "core/sessao.h"
#include "finance/contasrec/contasrec.h"
#include "finance/contasrec/estorno.h"
#include "platform/db/Consulta.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Unidade.h"
#include "stock/seriais/seriais.h"

#include <QHash>
#include <QMap>
#include <QRandomGenerator>
#include <QThread>

namespace pedidos {

namespace {

const QString utf8(const char* s) { return QString::fromUtf8(s); }

const QString kFaturado = utf8("Faturado");
const QString kEstornado = utf8("Estornado");

// The kinds whose instalments count as credit given to the client ("Cartão (a Prazo)" does not).
bool tipo_credito(const QString& tipo2)
{
    return tipo2 == utf8("Boleto (a Prazo)") || tipo2 == utf8("Cheque (a Prazo)") || tipo2 == utf8("Crediário (a Prazo)")
           || tipo2 == utf8("Outros (a Prazo)");
}

struct Especie
{
    bool existe = false;
    QString tipo2;
    QVariant conta;
};

// The payment kinds of the plan, each read once.
QHash<QString, Especie> especies_plano(db::Database& db, int empresa, const Pedido& p)
{
    QHash<QString, Especie> r;
    db::Query q(db, utf8("select first 1 tipo2, conta from grupofin where empresa = :pempresa and tipo = 'ES' and descricao = :d"
                      " order by idgrupo"));
    for (const documentos::Parcela& l : p.plano) {
        if (!l.vencto.isValid() || r.contains(l.forma))
            continue;
        q.bind(utf8("pempresa"), empresa).bind(utf8("d"), l.forma).open();
        Especie e;
        if (!q.eof())
            e = {true, q.value(0).toString(), q.value(1)};
        q.close();
        r.insert(l.forma, e);
    }
    return r;
}

Decimal soma(db::Database& db, const QString& sql, const QVariantHash& p)
{
    const QVariant v = db::scalar(db, sql, p);
    return documentos::decimal(v);
}

// "R$ 1.234,56"
QString reais(const Decimal& d)
{
    QString t = d.texto(2);
    const bool neg = t.startsWith(u'-');
    if (neg)
        t.remove(0, 1);
    const int virgula = int(t.indexOf(u','));
    for (int i = virgula - 3; i > 0; i -= 3)
        t.insert(i, u'.');
    return utf8("R$ ") + (neg ? utf8("-") : QString()) + t;
}

const QString kSenhaGerente = utf8("DIGITE A SENHA DO GERENTE PARA A LIBERAÇÃO DO PEDIDO:");

// A plan row the posting could not book: a kind the company does not have as a payment kind (a
// desk's "a Receber", a kind renamed since) would be skipped and the sale billed with no
// receivable; a cash kind's account that is not registered would count the money nowhere.
std::optional<Recusa> recusa_especies(db::Database& db, int empresa, const Pedido& p, const QHash<QString, Especie>& especies)
{
    for (const documentos::Parcela& l : p.plano) {
        if (!l.vencto.isValid())
            continue;
        const Especie e = especies.value(l.forma);
        QString texto;
        if (!e.existe || !classes_especie().contains(e.tipo2))
            texto = utf8("Parcela %1: a forma de pagamento \"%2\" não está cadastrada como espécie de faturamento.").arg(l.parcela, l.forma);
        else
            texto = recusa_conta_caixa(db, empresa, l.forma, config::conta_padrao_fat());
        if (!texto.isEmpty()) {
            Recusa r{texto, utf8("ATENÇÃO")};
            r.aba_faturamento = true;
            return r;
        }
    }
    return std::nullopt;
}

bool conflito(const db::Error& e)
{
    return e.isLockConflict();
}

// The serial picker that follows the billing lists one row per unit: a line past its bound is
// refused before anything is written.
std::optional<QString> recusa_series(db::Database& db, int empresa, const Pedido& p)
{
    std::vector<LinhaSerie> linhas;
    for (const documentos::Linha& l : p.produtos)
        linhas.push_back({l.codigo, l.descricao, l.qtde});
    return recusa_unidades_serie(db, empresa, linhas);
}

} // namespace

SessaoVenda SessaoVenda::atual()
{
    SessaoVenda s;
    s.login = usuario_login();
    const int conta = config::conta_padrao_fat();
    if (conta)
        s.contapadraofat = conta;
    s.lote = config::coluna(utf8("EST_LOTE")) == utf8("S");
    s.agora = QDateTime::currentDateTime();
    return s;
}

CreditoCliente credito_cliente(db::Database& db, int empresa, const Pedido& p, const QDate& hoje)
{
    CreditoCliente c;
    const QHash<QString, Especie> especies = especies_plano(db, empresa, p);
    for (const documentos::Parcela& l : p.plano)
        if (l.vencto.isValid() && tipo_credito(especies.value(l.forma).tipo2))
            c.credito += Decimal::de_centavos(l.valor);
    const QString cod = p.texto("IDCLIENTE");
    c.limite = soma(db, utf8("select first 1 limitecred from clientes where empresa = :pempresa and cod = :cod"),
                    {{utf8("pempresa"), empresa}, {utf8("cod"), cod}});
    if (c.credito.zero())
        return c;
    // each receivable to the cent: a sum of the stored doubles lands beside the amount it stands for
    const QString aberto = utf8("select sum(cast(valor as numeric(18, 2))) from contasrec where empresa = :pempresa"
                             " and situacao = 'a Receber' and idcliente = :cod");
    c.usado = soma(db, aberto, {{utf8("pempresa"), empresa}, {utf8("cod"), cod}});
    c.vencido = soma(db, aberto + utf8(" and datavencto < :hoje"), {{utf8("pempresa"), empresa}, {utf8("cod"), cod}, {utf8("hoje"), hoje}});
    return c;
}

ConferenciaFaturamento confere_faturamento(db::Database& db, int empresa, const Pedido& p, bool lote)
{
    ConferenciaFaturamento r;
    if (auto serie = recusa_series(db, empresa, p)) {
        r.recusa = Recusa{*serie, utf8("ATENÇÃO")};
        return r;
    }
    const CreditoCliente c = credito_cliente(db, empresa, p, QDate::currentDate());
    if (!c.limite.zero() && !c.credito.zero() && c.usado + c.credito > c.limite)
        r.liberacoes.push_back({utf8("ATENÇÃO"), utf8("LIMITE DE CRÉDITO ESTOURADO!\n\nLimite: ") + reais(c.limite)
                                                    + utf8("\nTotal já utilizado: ") + reais(c.usado)
                                                    + utf8("\nTotal já utilizado + Venda atual: ") + reais(c.usado + c.credito)
                                                    + utf8("\n\n") + kSenhaGerente});
    if (c.vencido > Decimal() && c.credito > Decimal())
        r.liberacoes.push_back({utf8("ATENÇÃO"), utf8("O CLIENTE POSSUI DÉBITOS VENCIDOS!\n\n") + kSenhaGerente});

    if (lote) {
        // per lot-controlled product, the quantity sold against its lots, at three decimals; lots
        // of a product no longer in the order count against 0
        QMap<QString, std::pair<Decimal, Decimal>> somas;
        for (const documentos::Linha& l : p.produtos)
            somas[l.codigo].first += l.qtde;
        for (const documentos::Lote& l : p.lotes)
            somas[l.codigo].second += l.qtde;
        for (auto it = somas.cbegin(); it != somas.cend(); ++it) {
            if (it->first.texto(3) == it->second.texto(3) || !controla_lote(db, empresa, it.key()))
                continue;
            r.recusa = Recusa{utf8("Produtos com quantidade incorreta no lote.\nFavor verificar o lote dos produtos."), utf8("ERRO")};
            return r;
        }
    }

    const QHash<QString, Especie> especies = especies_plano(db, empresa, p);
    if ((r.recusa = recusa_especies(db, empresa, p, especies)))
        return r;
    for (auto it = especies.cbegin(); it != especies.cend(); ++it) {
        if (it->tipo2 != utf8("Boleto (a Prazo)"))
            continue;
        const bool semConta = it->conta.isNull() || it->conta.toString().trimmed().isEmpty()
                              || db::scalar(db, utf8("select count(*) from contas where idconta = :c"), {{utf8("c"), it->conta}}).toInt() == 0;
        if (semConta) {
            r.recusa = Recusa{utf8("A forma de pagamento \"%1\" é do tipo boleto e não tem conta bancária cadastrada.\n"
                                "Informe a conta no cadastro da forma de pagamento para faturar o pedido.")
                                  .arg(it.key()),
                              utf8("ATENÇÃO")};
            return r;
        }
    }
    return r;
}

QString pergunta_faturamento()
{
    return utf8("Confirma o faturamento do pedido?\nCom isso será gerado o financeiro e movimentado o estoque.");
}

MovimentoGravado fatura_pedido(db::Database& db, int empresa, Pedido& original, const SessaoVenda& s)
{
    if (auto serie = recusa_series(db, empresa, original))
        throw db::Error(*serie);
    constexpr int kTentativas = 60;
    for (int tentativa = 1;; ++tentativa) {
        try {
            return db::emUnidade(db, [&] {
                Pedido p = original;
                p.cab[utf8("STATUS")] = kFaturado;
                grava_pedido(db, empresa, p);
                const QString nvenda = p.nvenda();
                const int emp = p.cab.value(utf8("EMPRESA")).toInt();

                Movimento m;
                m.empresa = emp;
                m.tipo = movimento::saida;
                m.historico = utf8("Pedido de Venda");
                m.origem = OrigemMovimento::Venda;
                m.idorigem = p.idvenda;
                m.numeropedido = nvenda;
                m.responsavel = p.texto("VENDEDOR");
                m.data = s.agora.date();
                m.qtdeitens = int(p.produtos.size());
                m.totalitens = documentos::coluna(p.totais.prod);
                m.status = movimento::concluido;
                for (const documentos::Linha& l : p.produtos)
                    m.linhas.push_back({l.codigo, l.descricao, l.qtde, l.valor, l.total, {}});
                // the lots written by the save under the order's number, matched by number in the
                // order's company, each lot line carrying its own product
                m.lotes = LotesDocumento::Venda;
                m.numerolotes = nvenda;
                const MovimentoGravado g = gera_movimento_estoque(db, m);

                DocumentoFaturado doc;
                doc.origem = OrigemFaturamento::Venda;
                doc.numero = nvenda;
                doc.id = p.idvenda.toInt();
                doc.idcliente = p.texto("IDCLIENTE");
                doc.cliente = p.texto("NOMECLI");
                doc.idplanoconta = p.cab.value(utf8("IDPLANOCONTA"));
                doc.planoconta = p.texto("PLANOCONTA");
                doc.total = p.totais.total;
                doc.empresa = emp;
                std::vector<documentos::Parcela> parcelas;
                for (const documentos::Parcela& l : p.plano)
                    if (l.vencto.isValid())
                        parcelas.push_back(l);
                gera_contas_receber(db, doc, parcelas, {empresa, s.login, s.contapadraofat, s.agora.date()});
                // the kinds read again after the posting read them: one renamed or deleted by
                // another terminal since the question (which the posting would pass over, leaving
                // the sale with no receivable) is seen here, and the unit keeps nothing
                if (const auto r = recusa_especies(db, empresa, p, especies_plano(db, empresa, p)))
                    throw db::Error(r->texto);
                original = p;
                return g;
            });
        } catch (const db::Error& e) {
            // another terminal is moving the same product's stock (or the same order): its unit
            // ends in a moment, then this one is written whole
            if (!conflito(e))
                throw;
            if (tentativa >= kTentativas)
                throw db::Error(mensagem_erro_estoque(e));
            QThread::msleep(20 + QRandomGenerator::global()->bounded(60));
        }
    }
}

std::optional<reparcelamentos::Recusa> recusa_desfazer(db::Database& db, int empresa, const QVariant& idvenda, const QString& nvenda, const QString& acao)
{
    // the exchanges standing and the movements of deleted ones, by the order's number
    const auto trocas = db::le_linhas(db, utf8("select ntroca, 0 as excluida from troca where nvenda = :n and empresa = :e"
                                               " union select m.numeropedido, 1 from prodmov m where m.nvenda = :n and m.empresa = :e"
                                               " and m.idtroca > 0 and not exists (select 1 from troca t where t.idtroca = m.idtroca)"
                                               " order by 1"),
                                      {{utf8("n"), nvenda}, {utf8("e"), empresa}});
    if (!trocas.empty()) {
        QStringList nomes;
        for (const QVariantMap& t : trocas)
            nomes << (t.value(utf8("EXCLUIDA")).toInt() ? utf8("%1 (excluída; seu movimento de estoque e seus valores continuam lançados)")
                                                        : utf8("%1"))
                         .arg(t.value(utf8("NTROCA")).toString());
        return reparcelamentos::Recusa(utf8("Não é possível %1: há troca lançada sobre ele (troca nº %2).\nA troca continua valendo; para "
                                            "devolver o restante das mercadorias, use \"Troca / Devolução\".")
                                           .arg(acao, nomes.join(utf8(", "))));
    }
    return recusa_reparcelada(db, OrigemFaturamento::Venda, idvenda, acao);
}

std::optional<reparcelamentos::Recusa> recusa_estorno(db::Database& db, const Pedido& p)
{
    return recusa_desfazer(db, p.cab.value(utf8("EMPRESA")).toInt(), p.idvenda, p.nvenda(), utf8("estornar o pedido ") + p.nvenda());
}

void estorna_pedido(db::Database& db, Pedido& p)
{
    if (p.novo())
        return;
    db::emUnidade(db, [&] {
        const QVariant id = p.idvenda;
        const QVariantHash pid{{utf8("id"), id}};
        const int empresa = p.cab.value(utf8("EMPRESA")).toInt();
        const QString nvenda = p.nvenda();
        // held, so that no exchange or renegotiation of it lands between the check and the reversal
        try {
            db::le_linhas(db, utf8("select status from vendas where idvenda = :id with lock"), pid);
        } catch (const db::Error& e) {
            if (!e.isLockConflict())
                throw;
            throw db::Error(utf8("O pedido %1 está sendo alterado em outro terminal.\nNada foi estornado; tente novamente em instantes.")
                                .arg(nvenda));
        }
        // its receivables too, and their balances: a settlement of one landing between the checks
        // and the deletes would leave its balance owed on a reversed order
        estorno::trava_documento(db, estorno::Lado::Receber, utf8("IDVENDA"), id);
        if (const auto r = recusa_estorno(db, p))
            throw *r;
        // a balance posted outside the order for its settled rows goes with them, or the whole
        // reversal is refused naming it
        if (const QString recusa = estorno::desfaz_saldos_documento(db, estorno::Lado::Receber, utf8("IDVENDA"), id); !recusa.isEmpty())
            throw db::Error(recusa);
        // every receivable, whatever its state; the boleto rows stay
        db::execute(db, utf8("delete from contasrec where idvenda = :id"), pid);
        db::execute(db, utf8("delete from crediario where idvenda = :id"), pid);
        ExclusaoMovimentos x;
        x.empresa = empresa;
        x.origem = OrigemMovimento::Venda;
        x.idorigem = id;
        exclui_movimento_estoque(db, x);
        db::execute(db, utf8("delete from icontas where idvenda = :id"), pid);
        db::execute(db, utf8("update orcamento set nvenda = null where empresa = :pempresa and nvenda = :n"),
                    {{utf8("pempresa"), empresa}, {utf8("n"), nvenda}});
        db::execute(db, utf8("update ivendasflex set excluido = 1 where nvenda = :n and empresa = :e"), {{utf8("n"), nvenda}, {utf8("e"), empresa}});
        db::execute(db, utf8("insert into vendasflexdel (idvendasflexdel, empresa, nvenda) values (gen_id(gen_vendasflexdel_id, 1), :e, :n)"),
                    {{utf8("e"), empresa}, {utf8("n"), nvenda}});
        db::execute(db, utf8("update vendas set status = :s where idvenda = :id"), {{utf8("s"), kEstornado}, {utf8("id"), id}});
    });
    p.cab[utf8("STATUS")] = kEstornado;
}

} // namespace pedidos
