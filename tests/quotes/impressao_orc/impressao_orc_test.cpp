// The quote's printouts: the A4 layouts read back from their PDFs, config.ini [orcamento], the
// model list and the coupon byte for byte.

#include "core/documentos/validacao.h"
#include "platform/db/Query.h"
#include "platform/report/Format.h"
#include "platform/ini/IniFile.h"
#include "quotes/impressao/impressao_orcamento.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Legivel.h"
#include "tests/support/Pastas.h"
#include "tests/support/PdfText.h"

#include <QDir>
#include <QFile>

using namespace orcimp;

namespace {

QString qio(const char* s) { return QString::fromUtf8(s); }

QByteArray le_io(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

void confere_fixture_io(const QByteArray& bytes, const QString& nome)
{
    const QString arquivo = pasta_fonte() + qio("/tests/quotes/impressao_orc/fixtures/") + nome;
    if (qEnvironmentVariableIsSet("ZELTRA_GRAVA_FIXTURES")) {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return;
    }
    EXPECT_EQ(bytes, le_io(arquivo)) << nome.toStdString();
}

// Quote 000031 of a firm with two products and a service, freight, discount and taxes; quote
// 000032 of a person with one product, no services, freight and discount 0.
class ImpressaoOrc : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        for (const char* s : {
                 "insert into orcamento (idorcamento, empresa, norcamento, data, validade, idcliente, nomecli, cli_tipo, cli_cpf, cli_ie,"
                 " cli_endereco, cli_numero, cli_bairro, cli_cidade, cli_uf, cli_fone, cli_cep, cli_email, ac, vendedor, intro, anota,"
                 " valorprod, valorserv, valortotal, vlfrete, desconto, valortotal2, vlipi, vicmsst, valortotal3, campo1, campo3)"
                 " values (1, 1, '000031', '2027-02-10', '15 dias', '000002', 'ACME COMÉRCIO LTDA', 'J', '12.345.678/0001-90',"
                 " '123.456.789.110', 'AV. BRASIL', '1000', 'JARDIM', 'CAMPINAS', 'SP', '(19) 3232-0000', '13000-000',"
                 " 'compras@acme.com.br', 'SR. PAULO', 'JOÃO ANTÔNIO', 'Segue nossa proposta.', 'Pagamento em 30 dias.',"
                 " 1150, 200, 1350, 30, 50, 1330, 57.5, 10, 1397.5, 'Obra 12', 'Bloco B')",
                 "insert into iorcamento (idiorcamento, empresa, norcamento, nprod, descricao, un, qtde, valorprod, valortotal, ipi,"
                 " icmsst, vipi, obs) values (1, 1, '000031', 'P1', 'CABO USB ÁUDIO', 'UN', 10, 12.345, 123.45, 12.35, 0, 135.8, 'cor preta')",
                 "insert into iorcamento (idiorcamento, empresa, norcamento, nprod, descricao, un, qtde, valorprod, valortotal, ipi,"
                 " icmsst, vipi) values (2, 1, '000031', 'P2', 'MONITOR 24', 'UN', 1, 1026.55, 1026.55, 45.15, 10, 1081.7)",
                 "insert into iorcamento2 (idiorcamento2, empresa, norcamento, nserv, descricao, un, qtde, valorserv, valortotal, obs)"
                 " values (1, 1, '000031', 'S1', 'INSTALAÇÃO', 'H', 2, 100, 200, 'no local')",
                 "insert into orcamento (idorcamento, empresa, norcamento, data, validade, idcliente, nomecli, cli_tipo, cli_cpf, cli_ie,"
                 " cli_endereco, cli_bairro, cli_cidade, cli_uf, vendedor, valorprod, valorserv, valortotal, vlfrete, desconto,"
                 " valortotal2, vlipi, vicmsst, valortotal3) values (2, 1, '000032', '2027-02-11', '10 dias', '000001', 'MARIA DA SILVA',"
                 " 'F', '123.456.789-09', '12.345.678-9', 'RUA A', 'CENTRO', 'CAMPINAS', 'SP', '', 25, 0, 25, 0, 0, 25, 2.5, 0, 27.5)",
                 "insert into iorcamento (idiorcamento, empresa, norcamento, nprod, descricao, un, qtde, valorprod, valortotal, ipi, vipi)"
                 " values (3, 1, '000032', 'P1', 'CABO USB ÁUDIO', 'UN', 2.5, 10, 25, 2.5, 27.5)",
             })
            db::execute(db, qio(s));
        db.transaction().commitRetaining();
        cfg.cabecalho = {qio("LOJA SÃO JOSÉ LTDA"), qio("Rua Açaí, 10"), qio(""), qio("")};
        cfg.casas = 3;
        cfg.campos = {qio("Obra"), qio("Etapa"), qio("Bloco")};
        cfg.colunasCupom = 40;
    }
    Orcamento orc(int id) { return *le_orcamento(db, 1, id); }
    QString pdf(const report::Printout& p, bool duas, const char* nome, int* paginas = nullptr)
    {
        const QString arquivo = pasta() + u'/' + qio(nome);
        const report::Document d = documento(p, duas);
        EXPECT_TRUE(d.savePdf(arquivo));
        // the first page as a picture, for a person to look at
        QDir().mkpath(pasta_build() + qio("/screenshots"));
        d.savePng(0, pasta_build() + qio("/screenshots/") + QString::fromUtf8(nome).replace(qio(".pdf"), qio(".png")), 100);
        if (paginas)
            *paginas = pdfPages(arquivo);
        return simples(pdfText(arquivo));
    }
    Config cfg;
};

void contem(const QString& texto, std::initializer_list<const char*> partes, bool sim = true)
{
    for (const char* p : partes)
        EXPECT_EQ(texto.contains(QString::fromUtf8(p)), sim) << p << "\n" << texto.toStdString();
}

} // namespace

TEST_F(ImpressaoOrc, A4OneCopyOfAFirmWithTaxesAndServices)
{
    Opcoes op; // a fresh config.ini: everything prints
    cfg.adicionais = true;
    const QString t = pdf(a4_uma_via(orc(1), cfg, op, false), false, "orc31.pdf");
    contem(t, {"ORÇAMENTO - Nº 000031", "LOJA SÃO JOSÉ LTDA", "Razão Social / Nome: ACME COMÉRCIO LTDA", "CNPJ: 12.345.678/0001-90",
               "IE: 123.456.789.110", "Endereço: AV. BRASIL, 1000", "Cidade: CAMPINAS / SP", "E-mail: compras@acme.com.br",
               "Emissão: 10/02/2027", "Validade: 15 dias", "A/C: SR. PAULO", "Obra: Obra 12 Bloco: Bloco B", "Segue nossa proposta.",
               "ITENS", "Código/Item", "Descrição dos Produtos", "c/ Impostos", "P1 CABO USB ÁUDIO UN 10 R$ 12,345 R$ 123,45\n",
               "Observações: cor", "R$ 1.150,00", "SERVIÇOS", "Descrição dos Serviços", "S1 INSTALAÇÃO H 2 R$ 100,000 R$ 200,00",
               "Observações: no local", "R$ 200,00", "Frete / Deslocamento: R$ 30,00", "Desconto: R$ 50,00", "Valor Total: R$ 1.330,00",
               "Total c/ Impostos: R$ 1.397,50", "Observações Finais", "Pagamento em 30 dias.", "JOÃO ANTÔNIO", "Assinatura do Emitente",
               "Assinatura do Cliente"});
    // the taxes in a second row, under their own captions below the prices
    EXPECT_TRUE(emOrdem(t, {"Unitário Valor Total\n", " IPI ICMS ST c/ Impostos\n", "P1 CABO USB ÁUDIO UN 10 R$ 12,345 R$ 123,45\n",
                            " R$ 12,35 R$ 0,00 R$ 135,80\n", "S1 INSTALAÇÃO"}));
    // the titles and switches of the dialog
    op.titulo = qio("PROPOSTA");
    op.tituloItens = qio("MATERIAIS");
    op.itens.cod = op.itens.un = op.itens.totalg = false;
    op.rgIe = op.totais = op.assEmitente = false;
    const QString u = pdf(a4_uma_via(orc(1), cfg, op, false), false, "orc31b.pdf");
    contem(u, {"PROPOSTA - Nº 000031", "MATERIAIS", "CABO USB ÁUDIO 10 R$ 12,345", "Assinatura do Cliente"});
    contem(u, {"IE: 123.456.789.110", "Código/Item Descrição dos Produtos", "R$ 1.150,00", "Valor Total: R$", "Assinatura do Emitente"}, false);
    // the e-mail's copy prints the RG/IE line whatever the hidden switch
    contem(pdf(a4_uma_via(orc(1), cfg, op, true), false, "orc31c.pdf"), {"IE: 123.456.789.110"});
}

// A person, no services, freight and discount 0: the total first, the total with taxes second;
// with both tax switches "N" neither the tax columns nor the total with taxes print.
TEST_F(ImpressaoOrc, A4OneCopyOfAPersonWithoutServices)
{
    const QString t = pdf(a4_uma_via(orc(2), cfg, {}, false), false, "orc32.pdf");
    contem(t, {"CPF: 123.456.789-09", "RG: 12.345.678-9", "P1 CABO USB ÁUDIO UN 2,5 R$ 10,000 R$ 25,00"});
    EXPECT_TRUE(emOrdem(t, {"Valor Total: R$ 25,00\n", "Total c/ Impostos: R$ 27,50\n"}));
    contem(t, {"SERVIÇOS", "Frete / Deslocamento:", "Desconto:"}, false);
    cfg.ipi = cfg.icmsst = false;
    const QString n = pdf(a4_uma_via(orc(2), cfg, {}, false), false, "orc32n.pdf");
    contem(n, {"Valor Total: R$ 25,00"});
    contem(n, {"IPI", "ICMS ST", "c/ Impostos"}, false);
    EXPECT_TRUE(emOrdem(n, {"P1 CABO USB ÁUDIO UN 2,5 R$ 10,000 R$ 25,00\n", "Valor Total: R$ 25,00"})) << "one row per line";
    // only the IPI estimate: its column and the total with taxes, no ICMS ST
    cfg.ipi = true;
    const QString i = pdf(a4_uma_via(orc(2), cfg, {}, false), false, "orc32i.pdf");
    EXPECT_TRUE(emOrdem(i, {" IPI c/ Impostos\n", "P1 CABO USB ÁUDIO UN 2,5 R$ 10,000 R$ 25,00\n", "Total c/ Impostos:"}));
    contem(i, {"ICMS ST"}, false);
    // an estimate of 0 prints no total with taxes either
    db::execute(db, qio("update orcamento set vlipi = 0, valortotal3 = 25 where idorcamento = 2"));
    cfg.ipi = cfg.icmsst = true;
    contem(pdf(a4_uma_via(orc(2), cfg, {}, false), false, "orc32z.pdf"), {"Total c/ Impostos:"}, false);
}

// Two copies on one sheet; a longer quote goes on over more sheets; a description longer than
// its column prints whole over more lines of its row, with or without "Código".
TEST_F(ImpressaoOrc, A4TwoCopies)
{
    Opcoes op;
    int paginas = 0;
    const QString curto = pdf(a4_duas_vias(orc(1), cfg, op), true, "orc31_2v_curto.pdf", &paginas);
    EXPECT_EQ(paginas, 1) << curto.toStdString();
    for (int i = 0; i < 10; ++i)
        db::execute(db, qio("insert into iorcamento (idiorcamento, empresa, norcamento, nprod, descricao, un, qtde, valorprod, valortotal)"
                            " values (:id, 1, '000031', :p, :d, 'UN', 1, 1.5, 1.5)"),
                    {{qio("id"), 100 + i}, {qio("p"), qio("X%1").arg(i)},
                     {qio("d"), qio("PRODUTO DE DESCRIÇÃO MUITO LONGA PARA CABER NA LINHA DO ORÇAMENTO NÚMERO %1").arg(i)}});
    const QString t = pdf(a4_duas_vias(orc(1), cfg, op), true, "orc31_2v.pdf", &paginas);
    EXPECT_EQ(t.count(qio("Nº do Orçamento: 000031")), 2);
    EXPECT_EQ(t.count(qio("Valor Total: R$ 1.397,50")), 2);
    contem(t, {"1ª via", "2ª via", "ITENS DO ORÇAMENTO", "P1 CABO USB ÁUDIO - cor preta R$ 12,345 10 R$ 123,45",
               "S1 INSTALAÇÃO - no local R$ 100,000 2 R$ 200,00", "Total Produtos: R$ 1.150,00", "Total Serviços: R$ 200,00",
               "[-] Desconto: R$ 50,00", "Valor Frete: R$ 30,00"});
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(palavrasInteiras(t, qio("X%1 PRODUTO DE DESCRIÇÃO MUITO LONGA PARA CABER NA LINHA DO ORÇAMENTO NÚMERO %1 R$ 1,500").arg(i)));
    op.itens.cod = false;
    const QString sem = pdf(a4_duas_vias(orc(1), cfg, op), true, "orc31_2v_sem.pdf");
    EXPECT_TRUE(emOrdem(sem, {"Descrição Valor Unitário", "\nPRODUTO DE DESCRIÇÃO MUITO LONGA PARA CABER NA LINHA DO"}));
    EXPECT_TRUE(palavrasInteiras(sem, qio("PRODUTO DE DESCRIÇÃO MUITO LONGA PARA CABER NA LINHA DO ORÇAMENTO NÚMERO 9")));
    contem(sem, {"X0"}, false);
    for (int i = 10; i < 40; ++i)
        db::execute(db, qio("insert into iorcamento (idiorcamento, empresa, norcamento, nprod, descricao, un, qtde, valorprod, valortotal)"
                            " values (:id, 1, '000031', :p, 'ITEM', 'UN', 1, 1.5, 1.5)"),
                    {{qio("id"), 100 + i}, {qio("p"), qio("X%1").arg(i)}});
    const QString longo = pdf(a4_duas_vias(orc(1), cfg, Opcoes{}), true, "orc31_2v_longo.pdf", &paginas);
    EXPECT_GT(paginas, 1);
    EXPECT_EQ(longo.count(qio("Valor Total: R$ 1.397,50")), 2);
    EXPECT_EQ(longo.count(qio("X39 ITEM")), 2);
}

TEST_F(ImpressaoOrc, CouponByteForByte)
{
    for (int w : {40, 48}) {
        cfg.colunasCupom = w;
        Opcoes op;
        op.titulo = qio("ORÇAMENTO");
        confere_fixture_io(cupom_orcamento(orc(1), cfg, op).bytes(), qio("cupom_%1.txt").arg(w));
        op.assEmitente = false;
        confere_fixture_io(cupom_orcamento(orc(2), cfg, op).bytes(), qio("cupom_pessoa_%1.txt").arg(w));
    }
    const QStringList l = cupom_orcamento(orc(1), cfg = Config{}, Opcoes{}).linhas();
    // the header amounts 18 wide at 40 columns, the amounts 19; texts that meet keep a blank
    EXPECT_TRUE(l.contains(qio("QTDE VL UNITARIO      VL TOTAL"))) << l.join(u'\n').toStdString();
    EXPECT_TRUE(l.contains(qio("10 R$ 12,35          R$ 123,45")));
    EXPECT_TRUE(l.contains(qio("S1    INSTALACAO")));
    EXPECT_LT(l.indexOf(qio("P2    MONITOR 24")), l.indexOf(qio("S1    INSTALACAO")));
}

TEST_F(ImpressaoOrc, ConfigIniKeysAndModels)
{
    const QString ini = pasta() + qio("/config.ini");
    ini::IniFile::setValue(ini, qio("geral"), qio("portaimp"), qio("/dev/null"));
    Opcoes o = le_opcoes(ini);
    EXPECT_TRUE(o.itens.cod && o.itens.totalg && o.servicos.un && o.rgIe && o.totais && o.assCliente && o.assEmitente)
        << "a fresh config.ini prints everything";
    EXPECT_TRUE(o.titulo.isEmpty());
    o.titulo = qio("PROPOSTA");
    o.itens.un = false;
    o.servicos.totalg = false;
    o.assCliente = false;
    o.modelo = qio("A4 2 vias");
    ASSERT_TRUE(grava_opcoes(ini, o));
    ini::IniFile f(ini);
    EXPECT_EQ(f.keys(qio("orcamento")).size(), 21);
    EXPECT_EQ(f.read(qio("orcamento"), qio("itens_un")), qio("0"));
    EXPECT_EQ(f.read(qio("orcamento"), qio("itens_cod")), qio("-1"));
    EXPECT_EQ(f.read(qio("orcamento"), qio("serv_totalg")), qio("0"));
    EXPECT_EQ(f.read(qio("orcamento"), qio("modelo_imp")), qio("A4 2 vias"));
    EXPECT_EQ(f.read(qio("geral"), qio("portaimp")), qio("/dev/null")) << "other sections kept";
    const Opcoes r = le_opcoes(ini);
    EXPECT_EQ(r.titulo, qio("PROPOSTA"));
    EXPECT_FALSE(r.itens.un || r.servicos.totalg || r.assCliente);
    EXPECT_TRUE(r.itens.cod && r.assEmitente);

    const QString modelos = pasta() + qio("/arquivos/orcamentos_custom");
    QDir().mkpath(modelos);
    for (const char* n : {"Proposta.fr3", "Balcão.fr3", "leia-me.txt"})
        QFile(modelos + u'/' + qio(n)).open(QIODevice::WriteOnly);
    EXPECT_EQ(carrega_modelos(pasta_modelos(pasta())), (QStringList{qio("A4 1 via"), qio("A4 2 vias"), qio("Balcão"), qio("Cupom"), qio("Proposta")}));
    EXPECT_EQ(arquivo_modelo(pasta(), qio("Proposta")), modelos + qio("/Proposta.fr3"));
    for (const char* n : {"../config", "a/b", "..\\x", ""})
        EXPECT_TRUE(arquivo_modelo(pasta(), qio(n)).isEmpty()) << n;
}

// Both page layouts with the columns' longest texts and amounts near the save's limit: read back
// from the PDF every word and every figure whole and in order, nothing shortened.
TEST_F(ImpressaoOrc, PageLayoutsKeepEveryWordAndFigureWhole)
{
    const auto longo = [](const char* base, int n) {
        QString t;
        for (int i = 1; t.size() < n; ++i)
            t += (t.isEmpty() ? QString() : qio(" ")) + qio(base) + QString::number(i);
        return t.left(n).trimmed();
    };
    const money::Decimal limite = documentos::limite();
    const money::Decimal metade = (limite - money::Decimal(1)) / money::Decimal(2);
    const QVariantHash textos{{qio("NOMECLI"), longo("CLIENTE", 150)}, {qio("CLI_ENDERECO"), longo("RUA", 150)},
                              {qio("CLI_EMAIL"), qio("compras.departamento.central@") + QString(150, u'x') + qio(".com.br")},
                              {qio("CLI_BAIRRO"), longo("BAIRRO", 80)}, {qio("CLI_CIDADE"), longo("CIDADE", 100)},
                              {qio("AC"), longo("AC", 80)}, {qio("VENDEDOR"), longo("VENDEDOR", 100)},
                              {qio("NORCAMENTO"), qio("12345678901234567890")}, {qio("VALIDADE"), longo("DIAS", 30)},
                              {qio("CLI_CPF"), qio("12.345.678/0001-90")}, {qio("CLI_IE"), qio("123.456.789.012.345.678.901.23")},
                              {qio("CAMPO1"), longo("OBRA", 50)}, {qio("CAMPO3"), longo("BLOCO", 50)},
                              {qio("INTRO"), longo("INTRO", 12000)}, {qio("ANOTA"), longo("NOTA", 12000)}}; // longer than a page
    for (auto it = textos.cbegin(); it != textos.cend(); ++it) // the test's own fixed column names
        db::execute(db, qio("update orcamento set %1 = :v where idorcamento = 1").arg(it.key()), {{qio("v"), it.value()}});
    db::execute(db, qio("update orcamento set valorprod = :l, valortotal = :l, valortotal2 = :l, valortotal3 = :l where idorcamento = 1"),
                {{qio("l"), documentos::coluna(limite)}});
    db::execute(db, qio("update iorcamento set descricao = :d, obs = :o, valorprod = :m, qtde = 2, valortotal = :t where idiorcamento = 2"),
                {{qio("d"), longo("MONITOR", 300)}, {qio("o"), longo("obs", 200)}, {qio("m"), documentos::coluna(metade)},
                 {qio("t"), documentos::coluna(metade * money::Decimal(2))}});
    for (const char* t : {"iorcamento", "iorcamento2"})
        db::execute(db, qio("update %1 set norcamento = '12345678901234567890' where norcamento = '000031'").arg(qio(t)));
    // codes of 20, units of 3, notes of 2,000
    db::execute(db, qio("update iorcamento set nprod = 'P2345678901234567890', un = 'UNI', obs = :o where idiorcamento = 1"),
                {{qio("o"), longo("cor", 2000)}});
    db::execute(db, qio("update iorcamento2 set nserv = 'S2345678901234567890', un = 'HRS', descricao = :d, obs = :o"),
                {{qio("d"), longo("INSTALACAO", 500)}, {qio("o"), longo("local", 2000)}});
    cfg.cabecalho = {longo("CAB", 66), qio("Rua Açaí, 10"), QString(), QString()};
    cfg.adicionais = true;
    const QString reais = qio("R$ ") + report::formatNumber(documentos::coluna(limite).toDouble(), qio("#,##0.00"));
    const QString total = qio("R$ ") + report::formatNumber(documentos::coluna(metade * money::Decimal(2)).toDouble(), qio("#,##0.00"));
    for (const bool duas : {false, true}) {
        const report::Printout p = duas ? a4_duas_vias(orc(1), cfg, Opcoes{}) : a4_uma_via(orc(1), cfg, Opcoes{}, false);
        EXPECT_EQ(documento(p, duas).shortened(), QStringList()) << duas;
        EXPECT_TRUE(legivel(documento(p, duas), 8)) << duas;
        const QString t = pdf(p, duas, duas ? "orc31_2v_limite.pdf" : "orc31_1v_limite.pdf");
        EXPECT_EQ(palavrasSobrepostas(pasta() + (duas ? qio("/orc31_2v_limite.pdf") : qio("/orc31_1v_limite.pdf"))), QStringList()) << duas;
        for (const QString& e : {qio("P2345678901234567890 CABO"), qio("S2345678901234567890 INSTALACAO1"), longo("INSTALACAO", 500)})
            EXPECT_TRUE(palavrasInteiras(t, e)) << duas;
        for (auto it = textos.cbegin(); it != textos.cend(); ++it) {
            // two copies on a sheet leave the introduction, the notes, the extra fields and the IE out
            if (duas && QStringList{qio("INTRO"), qio("ANOTA"), qio("CAMPO1"), qio("CAMPO3"), qio("CLI_IE")}.contains(it.key()))
                continue;
            // the one-copy layout follows the street with its number
            const QString numero = !duas && it.key() == qio("CLI_ENDERECO") ? qio(", 1000") : QString();
            if (it.key() != qio("CLI_EMAIL"))
                EXPECT_TRUE(palavrasInteiras(t, it.value().toString() + numero)) << duas << " " << it.key().toStdString();
        }
        EXPECT_TRUE(palavrasInteiras(t, cfg.cabecalho[0])) << duas;
        EXPECT_TRUE(palavrasInteiras(t, longo("MONITOR", 300))) << duas;
        EXPECT_TRUE(palavrasInteiras(t, total)) << duas;
        EXPECT_TRUE(palavrasInteiras(t, qio("Valor Total: ") + reais)) << duas;
    }
}
