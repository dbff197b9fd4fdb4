// One instalment row for every plan: a struct of its own with a due date and a value drifts from
// the kit's rounding and checks. Rows that are not plans (a payment, a settlement, a slip, a note)
// are named below with what they are.

#include "tests/support/Pastas.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The structs of a header that carry a due date and an amount: "Name" each.
QStringList linhas_com_vencimento(const QString& texto)
{
    static const QRegularExpression estrutura(QStringLiteral("\\bstruct\\s+(\\w+)\\s*(?::[^{;]*)?\\{(.*?)\\n\\};"),
                                              QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression vencimento(QStringLiteral("\\bQDate\\s+[^;]*\\bvenc\\w*"));
    static const QRegularExpression valor(QStringLiteral("\\b(Centavos|Decimal|double)\\s+[^;]*\\bvalor\\w*"));
    QStringList r;
    for (auto m = estrutura.globalMatch(texto); m.hasNext();) {
        const auto e = m.next();
        if (vencimento.match(e.captured(2)).hasMatch() && valor.match(e.captured(2)).hasMatch())
            r << e.captured(1);
    }
    return r;
}

// Rows with a due date and an amount that are not instalments of a plan.
const QStringList kNaoSaoPlano = {
    QStringLiteral("core/documentos/plano.h:Parcela"),                       // the plan row itself
    QStringLiteral("sales/lista/faturamento_multiplo.h:ContaSimulada"),      // one receivable per billed order, previewed
    QStringLiteral("service_orders/faturamento/faturamento_os.h:Terceirizado"), // an outsourced service's payable
    QStringLiteral("finance/boletos/boletos.h:BoletoALiquidar"),             // a slip settled from a bank return
    QStringLiteral("finance/baixas/baixas.h:Conta"),                         // an instalment being settled
    QStringLiteral("finance/baixas/baixas.h:LinhaMulti"),                    // a row of a multiple settlement
    QStringLiteral("finance/reparcela/reparcela.h:Lida"),                    // a replaced receivable as the renegotiation read it
    QStringLiteral("finance/crediario/crediario.h:Pagamento"),               // a store-credit payment
    QStringLiteral("finance/promissoria/promissoria.h:NotaPromissoria"),     // a printed note
    QStringLiteral("finance/promissoria/promissoria.h:Duplicata"),           // a printed trade bill
};

} // namespace

TEST(PlanoUnico, TheCheckSeesARowWithADueDateAndAValue)
{
    EXPECT_EQ(linhas_com_vencimento(QStringLiteral("struct ParcelaX\n{\n    QString parcela;\n    QDate vencto;\n    double valor = 0;\n};")),
              QStringList{QStringLiteral("ParcelaX")});
    EXPECT_EQ(linhas_com_vencimento(QStringLiteral("struct P : Base\n{\n    QDate vencimento, pagamento;\n    money::Centavos valor, pago;\n};")),
              QStringList{QStringLiteral("P")});
    // a row that holds the plan row keeps its own fields only
    EXPECT_TRUE(linhas_com_vencimento(QStringLiteral("struct P\n{\n    documentos::Parcela plano;\n    QDate pagamento;\n    Centavos pago;\n};")).isEmpty());
}

TEST(PlanoUnico, NoPlanRowBesideTheKitsAndNoSecondGenerator)
{
    static const QRegularExpression gerador(QStringLiteral("\\b(gera_lote|gera_parcelas|gera_plano)\\s*\\("));
    const QDir raiz(pasta_fonte());
    QStringList achados, vistos;
    for (const char* pasta : {"core", "sales", "quotes", "service_orders", "stock", "finance", "registries", "fiscal", "reports"}) {
        QDirIterator it(raiz.filePath(QString::fromLatin1(pasta)), {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QString arquivo = raiz.relativeFilePath(f.fileName());
            const QString texto = QString::fromUtf8(f.readAll());
            for (const QString& s : linhas_com_vencimento(texto)) {
                const QString nome = arquivo + u':' + s;
                vistos << nome;
                if (!kNaoSaoPlano.contains(nome))
                    achados << nome + QStringLiteral(": a plan row of its own (hold a documentos::Parcela instead)");
            }
            // the one generator is declared by the kit; the others call it
            if (arquivo != QStringLiteral("core/documentos/plano.h"))
                for (auto m = gerador.globalMatch(texto); m.hasNext();) {
                    const auto g = m.next();
                    const QString antes = texto.left(g.capturedStart()).section(u'\n', -1);
                    if (!antes.contains(u'=') && !antes.contains(QStringLiteral("return")) && !antes.contains(u'('))
                        achados << arquivo + QStringLiteral(": declares ") + g.captured(1);
                }
        }
    }
    for (const QString& n : kNaoSaoPlano)
        EXPECT_TRUE(vistos.contains(n)) << n.toStdString() << " is named here but no longer exists";
    EXPECT_TRUE(achados.isEmpty()) << achados.join(u'\n').toStdString();
}
