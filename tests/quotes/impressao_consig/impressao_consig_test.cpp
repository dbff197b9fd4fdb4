// The consignment's printouts: the three receipts byte for byte at two widths, the A4 sheet read
// back from its PDF before and after the return, and the list's print menu writing to the device.

#include "core/DM.h"
#include "core/documentos/validacao.h"
#include "platform/report/Format.h"
#include "platform/db/Query.h"
#include "platform/ini/IniFile.h"
#include "platform/report/PreviewDialog.h"
#include "quotes/consignacao/FrameConsignacao.h"
#include "quotes/consignacao/impressao_consig.h"
#include "tests/support/Controles.h"
#include "tests/support/Dialogos.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Pastas.h"
#include "tests/support/Legivel.h"
#include "tests/support/PdfText.h"
#include "tests/support/UiScript.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QToolButton>

using namespace consignacao;

namespace {

QString qci(const char* s) { return QString::fromUtf8(s); }

QByteArray le_ci(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

QString fixture_ci(const QString& nome) { return pasta_fonte() + qci("/tests/quotes/impressao_consig/fixtures/") + nome; }

// Compares with the fixture; ZELTRA_GRAVA_FIXTURES=1 writes it instead (to be read by a person).
void confere_fixture(const QByteArray& bytes, const QString& nome)
{
    if (qEnvironmentVariableIsSet("ZELTRA_GRAVA_FIXTURES")) {
        QFile f(fixture_ci(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return;
    }
    EXPECT_EQ(bytes, le_ci(fixture_ci(nome))) << nome.toStdString();
}

const QStringList kCabecalhoCi{qci("LOJA SÃO JOSÉ DE ELETRÔNICOS E INFORMÁTICA LTDA"), qci("Rua Açaí, 10"), QString(), qci("Fone (19) 3333-0000")};

// Consignment 000007: sent, returned in part (one line back whole, one sold whole), billed in two
// instalments; consignment 000008: sent only.
class ImpressaoConsig : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        for (const char* s : {
                 "insert into clientes (idcliente, empresa, cod, razao, cnpjcpf, rg, endereco, numero, bairro, cep, cidade, uf, fone1, fone2)"
                 " values (1, 1, '000010', 'MARIA DA CONCEIÇÃO', '123.456.789-09', '12.345.678-9', 'RUA DAS PALMEIRAS', '45', 'CENTRO',"
                 " '13010-000', 'CAMPINAS', 'SP', '(19) 3333-1111', '(19) 99999-2222')",
                 "insert into vendas_consig (idconsig, empresa, nconsig, idcliente, nomecli, vendedor, comprador, dataremessa, horaremessa,"
                 " dataretorno, horaretorno, status, totalprod, totalremessa, totalvenda, anota) values (1, 1, '000007', '000010',"
                 " 'MARIA DA CONCEIÇÃO', 'JOÃO ANTÔNIO', 'PAULO', '2027-03-01', '09:15', '2027-03-20', '16:40', 'Retorno', 1295.5,"
                 " 1295.5, 1150.25, 'Devolver em caixa fechada')",
                 "insert into ivendas_consig (idivenda_consig, empresa, nconsig, nprod, descricao, qtde, qtdedev, qtdevend, valorprod,"
                 " valortotal) values (1, 1, '000007', 'P1', 'CABO USB ÁUDIO', 10, 3, 7, 12.5, 125)",
                 "insert into ivendas_consig (idivenda_consig, empresa, nconsig, nprod, descricao, qtde, qtdedev, qtdevend, valorprod,"
                 " valortotal) values (2, 1, '000007', 'P2', 'MONITOR 24 POLEGADAS FULL HD COM AJUSTE DE ALTURA', 1, 0, 1, 1150.5, 1150.5)",
                 "insert into ivendas_consig (idivenda_consig, empresa, nconsig, nprod, descricao, qtde, qtdedev, qtdevend, valorprod,"
                 " valortotal) values (3, 1, '000007', 'P3', 'MOUSE', 2, 2, 0, 10, 20)",
                 "insert into fatvendas_consig (idfatconsig, empresa, nconsig, parcela, vencto, valor, formapagto) values"
                 " (1, 1, '000007', '1/2', '2027-04-20', 575.13, 'Boleto')",
                 "insert into fatvendas_consig (idfatconsig, empresa, nconsig, parcela, vencto, valor, formapagto) values"
                 " (2, 1, '000007', '2/2', '2027-05-20', 575.12, 'Boleto')",
                 "insert into vendas_consig (idconsig, empresa, nconsig, idcliente, nomecli, vendedor, dataremessa, horaremessa, status,"
                 " totalprod, totalremessa) values (2, 1, '000008', '000010', 'MARIA DA CONCEIÇÃO', 'JOÃO ANTÔNIO', '2027-03-02',"
                 " '10:00', 'Remessa', 25, 25)",
                 "insert into ivendas_consig (idivenda_consig, empresa, nconsig, nprod, descricao, qtde, valorprod, valortotal)"
                 " values (4, 1, '000008', 'P1', 'CABO USB ÁUDIO', 2, 12.5, 25)",
             })
            db::execute(db, qci(s));
        db.transaction().commitRetaining();
    }
    ConsigImpressa consig(int id) { return *le_consig_impressa(db, id); }
};

} // namespace

TEST(CupomTexto, AccentsOfPortugueseBecomeTheirPlainLetters)
{
    const struct
    {
        const char* com;
        const char* sem;
    } casos[] = {{"á à â ã", "a a a a"}, {"Á À Â Ã", "A A A A"}, {"é ê", "e e"}, {"É Ê", "E E"}, {"í Í", "i I"},
                 {"ó ô õ", "o o o"},     {"Ó Ô Õ", "O O O"},     {"ú ü", "u u"},     {"Ú Ü", "U U"}, {"ç Ç", "c C"},
                 {"JOÃO DA CONCEIÇÃO", "JOAO DA CONCEICAO"}};
    for (const auto& k : casos)
        EXPECT_EQ(cupom::sem_acentos(qci(k.com)), qci(k.sem)) << k.com;
    EXPECT_EQ(cupom::centro(qci("AB"), 7), qci("  AB   ")) << "the extra blank to the right";
    // a longer text stays whole: the receipt takes it on to the next line
    EXPECT_EQ(cupom::centro(qci("ABCDEFGH"), 5), qci("ABCDEFGH"));
    EXPECT_EQ(cupom::direita(qci("R$ 1,00"), 10), qci("   R$ 1,00"));
    EXPECT_EQ(cupom::direita(qci("R$ 123456,78"), 8), qci("R$ 123456,78"));
    EXPECT_EQ(cupom::esquerda(qci("VL UNITARIO"), 5), qci("VL UNITARIO"));
    EXPECT_EQ(cupom::valor(QVariant(1234.5)), qci("R$ 1234,50"));
    EXPECT_EQ(cupom::quantidade(QVariant(2.5)), qci("2,5"));
    EXPECT_EQ(cupom::quantidade(QVariant()), QString());
}

// Byte for byte at 40 and 48 columns: a header line longer than the width goes on centred over
// another line, names lose their accents and the seller keeps his, a line returned 0 prints "0" on
// "Cupom", the plan rows under "FATURAS"; a remittance not yet returned prints an empty
// "RETORNO: " and no plan.
TEST_F(ImpressaoConsig, ReceiptsByteForByte)
{
    const struct
    {
        int id;
        Recibo tipo;
        const char* nome;
    } casos[] = {{1, Recibo::Cupom, "cupom"}, {1, Recibo::Remessa, "cupom_remessa"}, {1, Recibo::Venda, "cupom_venda"},
                 {2, Recibo::Venda, "cupom_venda_sem_retorno"}};
    for (int w : {40, 48})
        for (const auto& k : casos)
            confere_fixture(recibo_consignacao(consig(k.id), k.tipo, kCabecalhoCi, w).bytes(), qci("%1_%2.txt").arg(qci(k.nome)).arg(w));
    const QStringList l = recibo_consignacao(consig(1), Recibo::Cupom, kCabecalhoCi, 40).linhas();
    EXPECT_EQ(l.mid(0, 2), (QStringList{qci("     LOJA SAO JOSE DE ELETRONICOS E     "), qci("            INFORMATICA LTDA            ")}));
    EXPECT_EQ(l.indexOf(qci("QT REM  QT RET  QT VEND      VL UNITARIO")), 14);
    EXPECT_TRUE(l.contains(qci("1       0       1             R$ 1150,50"))) << l.join(u'\n').toStdString();
    const QStringList r = recibo_consignacao(consig(1), Recibo::Remessa, kCabecalhoCi, 40).linhas();
    // texts that meet keep a blank between them
    EXPECT_TRUE(r.contains(qci("QTDE VL UNITARIO      VL TOTAL")));
    EXPECT_TRUE(r.contains(qci("10 R$ 12,50          R$ 125,00")));
    EXPECT_FALSE(r.join(u'\n').contains(qci("RETORNO:")));
}

// At the narrowest receipts every figure prints whole, within the width, and before any return
// the returned and sold totals are blank, as on the A4 sheet.
TEST_F(ImpressaoConsig, ReceiptsKeepEveryFigureWholeAtTheirWidth)
{
    db::execute(db, qci("update ivendas_consig set valorprod = 123456.78, valortotal = 246913.56, qtde = 2 where idivenda_consig = 4"));
    db::execute(db, qci("update vendas_consig set totalprod = 246913.56, totalremessa = 246913.56 where idconsig = 2"));
    for (int w : {24, 32})
        for (Recibo tipo : {Recibo::Cupom, Recibo::Remessa, Recibo::Venda}) {
            const QStringList l = recibo_consignacao(consig(2), tipo, kCabecalhoCi, w).linhas();
            const QString t = l.join(u'\n');
            for (const QString& linha : l)
                EXPECT_LE(linha.size(), w) << linha.toStdString();
            EXPECT_TRUE(t.contains(qci("R$ 123456,78"))) << w << "\n" << t.toStdString();
            EXPECT_TRUE(t.contains(qci("R$ 246913,56")) || tipo == Recibo::Venda) << w << "\n" << t.toStdString();
            EXPECT_TRUE(t.contains(qci("ELETRONICOS E")) && t.contains(qci("INFORMATICA LTDA"))) << t.toStdString();
            if (tipo == Recibo::Cupom) {
                EXPECT_TRUE(l.contains(qci("TOTAL DEVOLVIDO.: "))) << t.toStdString();
                EXPECT_TRUE(l.contains(qci("TOTAL VENDIDO...: "))) << t.toStdString();
            }
        }
    const QStringList l = recibo_consignacao(consig(2), Recibo::Cupom, kCabecalhoCi, 32).linhas();
    EXPECT_TRUE(l.contains(qci("2                   R$ 123456,78"))) << l.join(u'\n').toStdString();
    const QStringList depois = recibo_consignacao(consig(1), Recibo::Cupom, kCabecalhoCi, 40).linhas();
    EXPECT_TRUE(depois.contains(qci("TOTAL DEVOLVIDO.: 5  |  R$ 145,25"))) << depois.join(u'\n').toStdString();
}

// The A4 sheet before and after the return, read back from its PDF.
TEST_F(ImpressaoConsig, A4SheetBeforeAndAfterTheReturn)
{
    const QDateTime agora(QDate(2027, 3, 21), QTime(8, 5, 9));
    const QString depois = pasta() + qci("/consig_depois.pdf"), antes = pasta() + qci("/consig_antes.pdf");
    ASSERT_TRUE(report::layout(folha_consignacao(consig(1), kCabecalhoCi, agora)).savePdf(depois));
    QDir().mkpath(pasta_build() + qci("/screenshots"));
    report::layout(folha_consignacao(consig(1), kCabecalhoCi, agora)).savePng(0, pasta_build() + qci("/screenshots/consignacao_a4.png"), 100);
    ASSERT_TRUE(report::layout(folha_consignacao(consig(2), kCabecalhoCi, agora)).savePdf(antes));
    const QString d = simples(pdfText(depois));
    for (const char* t : {"RELATÓRIO DE VENDAS CONSIGNADAS", "Nº do Pedido: 000007", "Data da Remessa: 01/03/2027 - 09:15",
                          "Data de Retorno: 20/03/2027 - 16:40", "Cliente: MARIA DA CONCEIÇÃO", "CPF: 123.456.789-09",
                          "RG: 12.345.678-9", "Endereço: RUA DAS PALMEIRAS, 45", "Telefones: (19) 3333-1111 (19) 99999-2222",
                          "Vendedor Responsável: JOÃO ANTÔNIO", "Comprador: PAULO", "P1 CABO USB ÁUDIO 10 3 7 R$ 12,50",
                          "R$ 1.150,50", "13 5 8", "21/03/2027 08:05:09", "Total Remessa: R$ 1.295,50",
                          "Total Devolvido: R$ 145,25", "Total Vendido: R$ 1.150,25", "Devolver em caixa fechada",
                          "Assinatura Cliente", "Assinatura Vendedor"})
        EXPECT_TRUE(d.contains(qci(t))) << t << "\n" << d.toStdString();
    EXPECT_TRUE(d.contains(QRegularExpression(qci("P2 MONITOR[^\\n]* 1 1 R\\$ 1\\.150,50\\n")))) << "a return of 0 prints no quantity\n"
                                                                                                 << d.toStdString();
    const QString a = simples(pdfText(antes));
    EXPECT_TRUE(a.contains(qci("P1 CABO USB ÁUDIO 2 R$ 12,50"))) << a.toStdString();
    EXPECT_TRUE(a.contains(qci("Total Remessa: R$ 25,00")));
    EXPECT_FALSE(a.contains(qci("Total Devolvido: R$"))) << "blank while nothing came back";
    EXPECT_TRUE(a.contains(qci("Data de Retorno:")));
}

// The A4 sheet with the columns' longest texts and amounts at the save's limit: every word and
// figure whole in the PDF, nothing shortened.
TEST_F(ImpressaoConsig, A4SheetKeepsEveryWordAndFigureWhole)
{
    const auto longo = [](const char* base, int n) {
        QString t;
        for (int i = 1; t.size() < n; ++i)
            t += (t.isEmpty() ? QString() : qci(" ")) + qci(base) + QString::number(i);
        return t.left(n).trimmed();
    };
    ConsigImpressa c = consig(1);
    const QString limite = documentos::limite().texto(2);
    c.cliente.insert(qci("RAZAO"), longo("CLIENTE", 150));
    c.cliente.insert(qci("ENDERECO"), longo("RUA", 150));
    c.cliente.insert(qci("CIDADE"), longo("CIDADE", 100));
    c.cab.insert(qci("VENDEDOR"), longo("VENDEDOR", 100));
    c.cab.insert(qci("COMPRADOR"), longo("COMPRADOR", 50));
    c.cab.insert(qci("TOTALREMESSA"), documentos::coluna(documentos::limite()));
    c.linhas[1].insert(qci("DESCRICAO"), longo("MONITOR", 300));
    c.linhas[1].insert(qci("VALORPROD"), documentos::coluna(documentos::limite()));
    c.linhas[1].insert(qci("QTDE"), 1234567.125);
    // the other texts at their columns' length, the sale at the limit too
    c.cab.insert(qci("NCONSIG"), qci("12345678901234567890"));
    c.cab.insert(qci("TOTALVENDA"), documentos::coluna(documentos::limite()));
    c.cab.insert(qci("ANOTA"), longo("NOTA", 3000));
    for (const auto& [coluna, texto] : {std::pair{"CNPJCPF", qci("12.345.678/0001-90")}, {"RG", longo("R", 30)},
                                        {"BAIRRO", longo("BAIRRO", 80)}, {"CEP", qci("13010-000")}, {"FONE1", qci("(19) 33331-1111")},
                                        {"FONE2", qci("(19) 99999-2222")}, {"NUMERO", qci("1234567890")}})
        c.cliente.insert(qci(coluna), texto);
    c.linhas[1].insert(qci("NPROD"), qci("P2345678901234567890"));
    const QStringList cab{longo("CAB", 66), qci("Rua Açaí, 10")};
    const report::Document d = report::layout(folha_consignacao(c, cab, QDateTime(QDate(2027, 3, 21), QTime(8, 5, 9))));
    EXPECT_EQ(d.shortened(), QStringList());
    EXPECT_TRUE(legivel(d, 8));
    const QString arq = pasta() + qci("/consig_longa.pdf");
    ASSERT_TRUE(d.savePdf(arq));
    EXPECT_EQ(palavrasSobrepostas(arq), QStringList());
    const QString t = pdfText(arq);
    const QString reais = qci("R$ ") + report::formatNumber(documentos::coluna(documentos::limite()).toDouble(), qci("#,##0.00"));
    for (const QString& e : {cab[0], longo("CLIENTE", 150), longo("RUA", 150) + qci(", 1234567890"), longo("CIDADE", 100), longo("VENDEDOR", 100),
                             qci("Nº do Pedido: 12345678901234567890"), longo("R", 30), longo("BAIRRO", 80), longo("NOTA", 3000),
                             qci("P2345678901234567890"), qci("Total Vendido: ") + reais,
                             longo("COMPRADOR", 50), longo("MONITOR", 300), qci("1234567,125"), reais, qci("Total Remessa: ") + reais})
        EXPECT_TRUE(palavrasInteiras(t, e)) << limite.toStdString();
}
