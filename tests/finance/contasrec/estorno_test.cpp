// Undoing a settlement is refused, naming its balance instalment, while that balance was itself
// settled, cancelled, renegotiated or sent to the bank, from both reversals alike; a document's
// reversal takes its part of a balance it shares with another document. (Each settlement and its
// undo, table by table, are rows of the table of every undo in tests/finance/desfazer.)

#include "finance/baixas/baixas.h"
#include "finance/caixa/caixa.h"
#include "finance/contasrec/estorno.h"
#include "finance/contasrec/reparcelamentos.h"
#include "finance/listas/listas_contas.h"
#include "finance/reparcela/reparcela.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "service_orders/recargas/recargas.h"
#include "tests/support/Conteudo.h"
#include "tests/support/DbFixture.h"

#include <functional>

using baixas::Lado;
using money::Centavos;

namespace {

const QDate kDiaEstorno(2026, 12, 14);
const QDateTime kHoraEstorno(kDiaEstorno, QTime(9, 41));
const QDate kVenctoDoSaldo(2027, 1, 20);

Centavos centavos_de(double reais) { return money::arredonda_centavos(reais); }

using Retrato = QMap<QString, QStringList>;
Retrato retrato(db::Database& base) { return conteudo_somado(base); }
QStringList diferencas(const Retrato& antes, const Retrato& depois) { return diferencas_conteudo(antes, depois); }

// A company with a cash account (2), a boleto account (4), a client and a supplier; each case adds
// its own instalments.
class EstornoTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        for (const char* s : {
                 "insert into contas (idconta, nome, empresa) values (2, 'CAIXA', 1)",
                 "insert into contas (idconta, nome, empresa) values (4, 'BANCO', 1)",
                 "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2) values (1, 'ES', 1, 'Dinheiro', 'Dinheiro (a Vista)')",
                 "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2) values (5, 'ES', 1, 'Boleto', 'Boleto (a Prazo)')",
             })
            db::execute(db, QString::fromUtf8(s));
        db::execute(db, QStringLiteral("alter sequence gen_contasrec_id restart with 1000"));
        db::execute(db, QStringLiteral("alter sequence gen_contaspag_id restart with 1000"));
        db.transaction().commit();
    }

    // An open instalment of `valor` due `atraso` days before today, of document `doc` (a sale's
    // IDVENDA, a purchase's IDCOMPRA; a refill's IDRECARGA when `recarga`).
    void conta(Lado lado, int id, double valor, int doc = 77, int atraso = 0, bool recarga = false)
    {
        if (lado == Lado::Receber)
            db::execute(db,
                        QStringLiteral("insert into contasrec (idcontarec, nomeconta, ndoc, parcela, situacao, datacad, datavencto, valor,"
                                       " idcliente, cliente, grupo, idplanoconta, especie, empresa, anexos, idvenda, idrecarga,"
                                       " idcrediario, blt_conta) values (:id, 'Pedido de Venda', '000452/01', '01/02', 'a Receber',"
                                       " '2026-11-01', :v, :valor, '0007', 'MARIA LTDA', '1.01 - Vendas', 12, 'Dinheiro', 1, 'Não',"
                                       " :venda, :recarga, 0, 0)"),
                        {{QStringLiteral("id"), id}, {QStringLiteral("v"), kDiaEstorno.addDays(-atraso)}, {QStringLiteral("valor"), valor},
                         {QStringLiteral("venda"), recarga ? QVariant() : QVariant(doc)},
                         {QStringLiteral("recarga"), recarga ? QVariant(doc) : QVariant()}});
        else
            db::execute(db,
                        QStringLiteral("insert into contaspag (idcontapag, nomeconta, ndoc, parcela, situacao, datacad, datavencto, valor,"
                                       " forneorfunc, idforne, fornecedor, grupo, idplanoconta, especie, empresa, anexos, idcompra)"
                                       " values (:id, 'Compra 31', '31/01', '01/01', 'a Pagar', '2026-11-01', :v, :valor, 'Fornecedor',"
                                       " '0003', 'ATACADO SA', '2.01 - Compras', 20, 'Dinheiro', 1, 'Não', :doc)"),
                        {{QStringLiteral("id"), id}, {QStringLiteral("v"), kDiaEstorno.addDays(-atraso)}, {QStringLiteral("valor"), valor},
                         {QStringLiteral("doc"), doc}});
    }
    baixas::Sessao sessao(double juros = 0) const { return {1, QStringLiteral("ADMIN"), money::Decimal::de_double(juros), {}}; }

    // One instalment settled at `recebido`, the rest posted as a balance; the balance's id.
    int baixa(Lado lado, int id, double recebido, double juros = 0)
    {
        baixas::BaixaSimples b;
        b.abre(*baixas::le_conta(db, lado, id), sessao(juros), kDiaEstorno);
        b.idconta = 2;
        b.nomeConta = QStringLiteral("CAIXA");
        b.recebido = centavos_de(recebido);
        b.atualiza_saldo();
        return baixas::confirma_baixa(db, b, kVenctoDoSaldo, kHoraEstorno);
    }
    // Several settled together at `total`, the rest posted as "Saldo de Baixa Múltipla".
    int baixa_multipla(Lado lado, const std::vector<int>& ids, double total, double juros = 0)
    {
        baixas::BaixaMultipla b;
        b.abre(lado, baixas::linhas_multi(db, lado, ids), sessao(juros), kDiaEstorno);
        b.idconta = 2;
        b.nomeConta = QStringLiteral("CAIXA");
        b.digita_total(centavos_de(total));
        baixas::confirma_baixa_multipla(db, b, sessao(juros), kHoraEstorno);
        return baixas::gera_saldo_multiplo(db, b, ids.front(), kVenctoDoSaldo, kDiaEstorno).id;
    }

    QString tab(Lado l) const { return l == Lado::Receber ? QStringLiteral("contasrec") : QStringLiteral("contaspag"); }
    QString chave(Lado l) const { return l == Lado::Receber ? QStringLiteral("idcontarec") : QStringLiteral("idcontapag"); }
    QString situacao(Lado l) const { return l == Lado::Receber ? QStringLiteral("Recebida") : QStringLiteral("Paga"); }

    // The cash book's "Estornar" on the live movement of instalment `id`.
    QString estorna_no_caixa(Lado l, int id)
    {
        const QVariant mov = db::scalar(db, QStringLiteral("select idiconta from icontas where %1 = :id and valor is not null").arg(chave(l)),
                                        {{QStringLiteral("id"), id}});
        if (!mov.isValid())
            return QStringLiteral("sem movimento");
        // a renegotiated balance's refusal is thrown, carrying the renegotiation's undo
        try {
            if (const caixa::Recusa r = caixa::confere_estorno(db, mov.toInt()))
                return r.mensagem;
        } catch (const reparcelamentos::Recusa& r) {
            return r.message();
        }
        caixa::estorna(db, mov.toInt());
        return {};
    }
    // A reversal keeps its cash movement in the book, marked and without value, until the user
    // deletes it ("Excluir" in "Mov. Contas"): done here before the tables are read again.
    void apaga_estornados()
    {
        for (const QString& id : linhas("select idiconta from icontas where valor is null"))
            caixa::exclui(db, id.toInt());
    }
    // The list's "Baixa / Estorno" on a settled instalment.
    QString estorna_na_lista(Lado l, int id)
    {
        try {
            return listas::estorna(db, l, id, situacao(l));
        } catch (const reparcelamentos::Recusa& r) {
            return r.message();
        }
    }

    QStringList linhas(const QString& sql)
    {
        db::Query q(db, sql);
        q.open();
        QStringList r;
        for (const db::Row& l : q.fetchAll()) {
            QStringList c;
            for (const QVariant& v : l)
                c << v.toString();
            r << c.join(u'|');
        }
        return r;
    }
};

} // namespace

// A balance that was itself settled, cancelled, renegotiated or sent to the bank stands in the way:
// both reversals refuse, naming it, and nothing is written.
TEST_F(EstornoTest, ABalanceSettledRenegotiatedOrRemittedRefusesTheReversalNamingIt)
{
    struct Caso
    {
        const char* nome;
        Lado lado;
        std::function<void(int saldo)> depois; // what became of the balance
        QString recusa;
        bool multipla = false; // the balance of 500 and 501 (of two sales) settled together
    };
    // the balance renegotiated into two new receivables, 1001 and 1002
    const auto renegocia = [&](int s) {
        reparcela::Renegociacao r;
        r.substituidas = {s};
        r.lidas[s] = {centavos_de(40), kVenctoDoSaldo};
        r.plano = reparcela::simula(centavos_de(40), 2, kVenctoDoSaldo, 30);
        r.idcliente = QStringLiteral("0007");
        r.cliente = QStringLiteral("MARIA LTDA");
        r.empresa = 1;
        ASSERT_EQ(reparcela::confirma(db, r, kDiaEstorno), QString());
    };
    // the refusal offers the renegotiation's undo, naming the balance that comes back
    const QString reparcelado =
        QStringLiteral("Não é possível estornar a baixa da conta 500: o saldo lançado nela, a conta 1000, foi reparcelado nas contas 1001, "
                       "1002. Nada foi estornado.\nDesfazer o reparcelamento? As contas do reparcelamento nº 1001, nº 1002 serão excluídas e "
                       "voltarão as contas que ele substituiu: nº 1000 (%1, parcela XX/XX, vencimento %2, R$ 40,00, cliente MARIA LTDA).");
    const QString inicio = QStringLiteral("Não é possível estornar a baixa da conta 500: o saldo lançado nela, a conta 1000 (parcela \"XX/XX\", "
                                          "R$ 40,00), ");
    const Caso casos[] = {
        {"saldo recebido", Lado::Receber, [&](int s) { baixa(Lado::Receber, s, 40); },
         inicio + "está \"Recebida\". Estorne antes a baixa do saldo. Nada foi estornado."},
        {"saldo recebido em parte, com novo saldo", Lado::Receber, [&](int s) { baixa(Lado::Receber, s, 10); },
         inicio + "está \"Recebida\". Estorne antes a baixa do saldo. Nada foi estornado."},
        {"saldo pago", Lado::Pagar, [&](int s) { baixa(Lado::Pagar, s, 40); },
         inicio + "está \"Paga\". Estorne antes a baixa do saldo. Nada foi estornado."},
        {"saldo cancelado", Lado::Receber,
         [&](int s) { db::execute(db, QStringLiteral("update contasrec set situacao = 'Cancelada' where idcontarec = :id"), {{"id", s}}); },
         inicio + "está \"Cancelada\". Estorne antes o cancelamento do saldo. Nada foi estornado."},
        {"saldo em remessa", Lado::Receber,
         [&](int s) {
             db::execute(db, QStringLiteral("insert into contasrec_boletos (idboleto, idcontarec, idconta, nossonumero, situacao2, dataremessa)"
                                            " values (1, :id, 4, 1, 'Remessa', '2026-12-14')"),
                         {{"id", s}});
         },
         inicio + "foi enviado ao banco em remessa de boleto. Volte antes o boleto do saldo ao status \"Novo\". Nada foi estornado."},
        // the kept-rows mode: the renegotiation row's delete would take the balance's debt too
        {"saldo reparcelado mantendo as contas", Lado::Receber,
         [&](int s) {
             db::execute(db, QStringLiteral("insert into contasrec (idcontarec, nomeconta, situacao, valor, empresa, idcrediario)"
                                            " values (1100, 'Reparcelamento', 'a Receber', 40, 1, 0)"));
             db::execute(db, QStringLiteral("update contasrec set idcontarec_reparc = 1100 where idcontarec = :id"), {{"id", s}});
         },
         inicio + QStringLiteral("foi reparcelado na conta 1100. Exclua antes a conta do reparcelamento; com ela serão excluídas as contas que "
                                 "ela substituiu, e a dívida delas: nº 1000 (Pedido de Venda, parcela XX/XX, vencimento %1, R$ 40,00, cliente "
                                 "MARIA LTDA). Nada foi estornado.")
                      .arg(kVenctoDoSaldo.toString(QStringLiteral("dd/MM/yyyy")))},
        {"saldo reparcelado", Lado::Receber, renegocia,
         reparcelado.arg(QStringLiteral("Pedido de Venda"), kVenctoDoSaldo.toString(QStringLiteral("dd/MM/yyyy")))},
        {"saldo de baixa múltipla de duas vendas, reparcelado", Lado::Receber, renegocia,
         reparcelado.arg(QStringLiteral("Saldo de Baixa Múltipla"), kVenctoDoSaldo.toString(QStringLiteral("dd/MM/yyyy"))), true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        for (const char* t : {"icontas", "contasrec_boletos", "contasrec", "contaspag", "contasrec_reparceladas", "contasrec_reparc_novas",
                              "contasrec_reparc_copias", "contasrec_reparc_boletos"})
            db::execute(db, QStringLiteral("delete from ") + QLatin1String(t));
        db::execute(db, QStringLiteral("alter sequence gen_contasrec_id restart with 999"));
        db::execute(db, QStringLiteral("alter sequence gen_contaspag_id restart with 999"));
        if (c.multipla) {
            conta(c.lado, 500, 50, 5);
            conta(c.lado, 501, 50, 6);
        } else {
            conta(c.lado, 500, 100);
        }
        const int s = c.multipla ? baixa_multipla(c.lado, {500, 501}, 60) : baixa(c.lado, 500, 60);
        ASSERT_EQ(s, 1000);
        c.depois(s);
        db.transaction().commitRetaining();
        const Retrato antes = retrato(db);
        EXPECT_EQ(estorna_no_caixa(c.lado, 500), c.recusa);
        EXPECT_EQ(estorna_na_lista(c.lado, 500), c.recusa);
        const QVariant mov = db::scalar(db, QStringLiteral("select idiconta from icontas where %1 = 500").arg(chave(c.lado)));
        try {
            caixa::estorna(db, mov.toInt());
            ADD_FAILURE() << "reversed past its balance";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.message(), c.recusa);
        }
        db.transaction().commitRetaining();
        EXPECT_EQ(diferencas(antes, retrato(db)), QStringList());
    }
}

// A document's reversal that deletes its settled rows takes their part of a balance posted with
// rows of another document, and the balance itself with the last of them; a balance settled
// meanwhile refuses it with nothing written.
TEST_F(EstornoTest, ADocumentsReversalTakesItsPartOfABalanceSharedWithAnother)
{
    const Retrato antes = retrato(db);
    conta(Lado::Receber, 500, 50, 5, 0, true);
    conta(Lado::Receber, 501, 50, 6, 0, true);
    const int s = baixa_multipla(Lado::Receber, {500, 501}, 60);
    db.transaction().commitRetaining();
    EXPECT_EQ(linhas("select valor, coalesce(idrecarga, 0) from contasrec where idcontarec = " + QString::number(s)), QStringList{"40|0"});
    EXPECT_EQ(linhas("select idrecarga, valor from icontas order by idrecarga"), (QStringList{"5|30", "6|30"}));

    recargas::exclui(db, 5);
    EXPECT_EQ(linhas("select idcontarec, valor from contasrec order by idcontarec"),
              (QStringList{"501|50", QString::number(s) + "|20"}));

    baixa(Lado::Receber, s, 20);
    db.transaction().commitRetaining();
    const Retrato recebido = retrato(db);
    try {
        recargas::exclui(db, 6);
        ADD_FAILURE() << "the refill went with its balance received";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Não é possível estornar a baixa da conta 501: o saldo lançado nela, a conta %1 (parcela "
                                              "\"XX/XX\", R$ 20,00), está \"Recebida\". Estorne antes a baixa do saldo. Nada foi estornado.")
                                   .arg(s));
    }
    EXPECT_EQ(diferencas(recebido, retrato(db)), QStringList());

    EXPECT_EQ(estorna_no_caixa(Lado::Receber, s), QString());
    apaga_estornados();
    recargas::exclui(db, 6);
    db.transaction().commitRetaining();
    EXPECT_EQ(diferencas(antes, retrato(db)), QStringList());
}
