#include "core/DM.h"
#include "core/config.h"
#include "core/programa.h"
#include "platform/db/Query.h"
#include "platform/ini/IniFile.h"
#include "platform/labelprint/labelprint.h"
#include "platform/report/Document.h"
#include "platform/textprint/TextPrinter.h"
#include "platform/ui/Grade.h"
#include "platform/ui/MoneyEdit.h"
#include "stock/etiquetas/EtiquetasConfForm.h"
#include "stock/etiquetas/EtiquetasImp2Form.h"
#include "stock/etiquetas/EtiquetasImpForm.h"
#include "stock/etiquetas/etiquetas.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Dialogos.h"
#include "tests/support/Pastas.h"
#include "tests/support/Processo.h"
#include "tests/support/UiScript.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using etiquetas::Etiqueta;
using etiquetas::Layout;

namespace {

QByteArray fixture(const QString& nome)
{
    QFile f(pasta_fonte() + QStringLiteral("/tests/stock/etiquetas/fixtures/") + nome);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome.toStdString();
    return f.readAll();
}

// Code, first price and barcode visible, two labels a row 400 dots apart.
Layout termico(const QString& tipo, const QString& barras)
{
    Layout l;
    l.colunas = 2;
    l.vert = 400;
    l.temperatura = 10;
    l.tipo = tipo;
    l.campos[etiquetas::Codigo] = {true, 20, 10, 2, {}};
    l.campos[etiquetas::Preco1] = {true, 60, 10, 3, {}};
    l.campos[etiquetas::Descricao] = {false, 90, 10, 1, {}};
    l.barras = {true, 100, 10, 50, 2, 5, barras};
    return l;
}

std::vector<Etiqueta> tres()
{
    return {{{}, u"00001"_s, u"REF1"_s, u"CABO USB"_s, u"7891000100103"_s, *money::Decimal::le(u"2500,5"_s), 0, 0, {}},
            {{}, u"00002"_s, {}, u"MOUSE"_s, u"7891000100110"_s, 10, 0, 0, {}},
            {{}, u"00003"_s, {}, u"TECLADO"_s, u"12345678"_s, *money::Decimal::le(u"0,99"_s), 0, 0, {}}};
}

QString executa(const QString& programa, const QStringList& args)
{
    QProcess p;
    p.start(programa, args);
    EXPECT_TRUE(terminou(p)) << programa.toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Each language's job for three labels, two a row, against a fixture written from the
// language's manual; the last row is sent with its one label.
TEST(EtiquetasTermicas, JobsMatchTheFixturesByteForByte)
{
    struct Caso
    {
        const char* tipo;
        const char* barras;
        const char* arquivo;
    };
    for (const Caso& c : {Caso{"Ppla", "E", "ppla.prn"}, Caso{"Pplb", "1", "pplb.prn"}, Caso{"Epl2", "1", "epl2.prn"},
                          Caso{"ZPLII", "C", "zpl.prn"}, Caso{"Qualquer", "E", "ppla.prn"}}) {
        SCOPED_TRACE(c.tipo);
        EXPECT_EQ(etiquetas::trabalho_termico(termico(QString::fromLatin1(c.tipo), QString::fromLatin1(c.barras)), tres()),
                  fixture(QString::fromLatin1(c.arquivo)));
    }
}

// EAN-13 and EAN-8 in each language, against fixtures written from its command reference: the
// printer computes the check digit from 12 or 7 digits, so a code given whole goes without it and
// one given without it goes as it is. A code the symbology cannot take leaves its label's bars out,
// named; the other labels print.
TEST(EtiquetasTermicas, EanCodesWithOrWithoutTheirCheckDigit)
{
    struct Caso
    {
        const char* tipo;
        const char* ean13;
        const char* ean8;
        const char* arquivo;
    };
    const std::vector<Etiqueta> ean13 = {{{}, u"00001"_s, {}, u"CABO USB"_s, u"7891000100103"_s, 1, 0, 0, {}},
                                         {{}, u"00002"_s, {}, u"MOUSE"_s, u"789100010011"_s, 1, 0, 0, {}}};
    const std::vector<Etiqueta> ean8 = {{{}, u"00003"_s, {}, u"TECLADO"_s, u"96385074"_s, 1, 0, 0, {}},
                                        {{}, u"00004"_s, {}, u"MONITOR"_s, u"5512345"_s, 1, 0, 0, {}}};
    for (const Caso& c : {Caso{"Ppla", "F", "G", "ean_ppla.prn"}, Caso{"Pplb", "E30", "E80", "ean_pplb.prn"},
                          Caso{"Epl2", "E30", "E80", "ean_epl2.prn"}, Caso{"ZPLII", "E", "8", "ean_zpl.prn"}}) {
        SCOPED_TRACE(c.tipo);
        QStringList avisos;
        const QByteArray job = etiquetas::trabalho_termico(termico(QString::fromLatin1(c.tipo), QString::fromLatin1(c.ean13)), ean13, &avisos)
                               + etiquetas::trabalho_termico(termico(QString::fromLatin1(c.tipo), QString::fromLatin1(c.ean8)), ean8, &avisos);
        if (qEnvironmentVariableIsSet("ZELTRA_ETIQUETAS_PRN")) {
            QFile f(qEnvironmentVariable("ZELTRA_ETIQUETAS_PRN") + u'/' + QString::fromLatin1(c.arquivo));
            if (f.open(QIODevice::WriteOnly))
                f.write(job);
        }
        EXPECT_EQ(job, fixture(QString::fromLatin1(c.arquivo)));
        // a UPC-A whole goes as the EAN-13 of a leading 0, for the printer to add the same check digit
        const QByteArray upc = etiquetas::trabalho_termico(termico(QString::fromLatin1(c.tipo), QString::fromLatin1(c.ean13)),
                                                           {{{}, u"00008"_s, {}, u"PILHA AA"_s, u"036000291452"_s, 1, 0, 0, {}}}, &avisos);
        EXPECT_TRUE(upc.contains("003600029145")) << upc.toStdString();
        EXPECT_FALSE(upc.contains("036000291452")) << upc.toStdString();
        EXPECT_TRUE(avisos.isEmpty()) << avisos.join(u'|').toStdString();

        // a wrong check digit, a code of 8 digits on EAN-13, letters: named and left without bars
        const std::vector<Etiqueta> ruins = {{{}, u"00005"_s, {}, u"CABO"_s, u"7891000100104"_s, 1, 0, 0, {}},
                                             {{}, u"00006"_s, {}, u"FONTE"_s, u"12345670"_s, 1, 0, 0, {}},
                                             {{}, u"00007"_s, {}, u"PILHA"_s, u"ABC"_s, 1, 0, 0, {}}};
        const QByteArray semBarras = etiquetas::trabalho_termico(termico(QString::fromLatin1(c.tipo), QString::fromLatin1(c.ean13)), ruins, &avisos);
        EXPECT_EQ(avisos, (QStringList{u"00005 - CABO: O código de barras \"7891000100104\" não é um EAN-13 válido."_s,
                                       u"00006 - FONTE: O código de barras \"12345670\" não é um EAN-13 válido."_s,
                                       u"00007 - PILHA: O código de barras \"ABC\" não é um EAN-13 válido."_s}));
        for (const char* codigo : {"00005", "00006", "00007"})
            EXPECT_TRUE(semBarras.contains(codigo)) << codigo;
        EXPECT_FALSE(semBarras.contains("1234567")) << "no bars";
    }
}

TEST(EtiquetasTermicas, RowsColumnsAndTexts)
{
    Layout l = termico(u"Epl2"_s, u"1"_s);
    l.colunas = 3;
    std::vector<Etiqueta> cinco;
    for (int i = 0; i < 5; ++i)
        cinco.push_back({{}, u"C%1"_s.arg(i), {}, {}, u"123"_s, 1, 0, 0, {}});
    const QString job = QString::fromLatin1(etiquetas::trabalho_termico(l, cinco));
    EXPECT_EQ(job.count(u"\nN\n"_s), 2) << "two printer labels";
    EXPECT_EQ(job.count(u"P1\n"_s), 2);
    for (const char* x : {"A10,20,", "A410,20,", "A810,20,"})
        EXPECT_EQ(job.count(QString::fromLatin1(x)), x[1] == '8' ? 1 : 2) << x;

    // prefix, cut description, Brazilian price, hidden field, additional fixed text
    Layout t;
    t.maxDescricao = 10;
    t.campos[etiquetas::Descricao] = {true, 1, 2, 3, u"D: "_s};
    t.campos[etiquetas::Preco2] = {true, 4, 5, 6, u"A vista "_s};
    t.campos[etiquetas::Referencia] = {false, 0, 0, 0, {}};
    t.campos[etiquetas::Outro] = {true, 7, 8, 9, u"PROMOÇÃO"_s};
    const Etiqueta e{{}, u"1"_s, u"REF"_s, u"DESCRICAO LONGA"_s, {}, 0, *money::Decimal::le(u"2500,5"_s), 0, {}};
    QStringList textos;
    for (const auto& i : etiquetas::itens(t, e))
        textos << i.texto;
    EXPECT_EQ(textos, (QStringList{u"D: DESCRIC"_s, u"A vista R$ 2.500,50"_s, u"PROMOÇÃO"_s}));
    // a column count the layout does not know prints nothing and is refused in words
    for (int n : {0, -1, 4}) {
        l.colunas = n;
        EXPECT_TRUE(etiquetas::trabalho_termico(l, cinco).isEmpty());
        EXPECT_EQ(etiquetas::recusa_colunas(l),
                  u"A quantidade de etiquetas por linha (%1) deve ser de 1 a 3. Corrija nas configurações das etiquetas."_s.arg(n));
    }
    for (int n : {1, 2, 3}) {
        l.colunas = n;
        EXPECT_TRUE(etiquetas::recusa_colunas(l).isEmpty()) << n;
    }
}

TEST(EtiquetasTermicas, JobGoesToTheFileOrDeviceNamed)
{
    const QString arq = test_dir() + u"/porta.prn"_s;
    QDir().mkpath(test_dir());
    labelprint::envia(arq, "^XA^XZ\n");
    QFile f(arq);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("^XA^XZ\n"));
    EXPECT_THROW(labelprint::envia(test_dir() + u"/nao/existe/porta"_s, "x"), labelprint::Erro);
    EXPECT_THROW(labelprint::envia(u" "_s, "x"), labelprint::Erro);

    // "\\localhost\\zebra": the queue zebra, raw, through the spooler
    const QString script = test_dir() + u"/lp.sh"_s;
    {
        QFile s(script);
        ASSERT_TRUE(s.open(QIODevice::WriteOnly));
        s.write("#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/args\"\ncat > \"$(dirname \"$0\")/dados\"\n");
    }
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    textprint::setSpooler({script});
    labelprint::envia(u"\\\\localhost\\zebra"_s, "N\nP1\n");
    textprint::setSpooler({});
    const auto le = [](const QString& a) {
        QFile f(a);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_EQ(le(test_dir() + u"/args"_s), QByteArray("-d zebra -o raw -t Etiquetas\n"));
    EXPECT_EQ(le(test_dir() + u"/dados"_s), QByteArray("N\nP1\n"));
}

// The A4 sheet of every symbology, rendered, read back by zbar.
TEST(EtiquetasFolha, EverySymbologyDecodesFromTheRenderedPage)
{
    Layout l;
    l.colunas = 2;
    l.vert = 30;
    l.topo = l.esquerda = l.direita = 10;
    l.espacamento = 5;
    l.campos[etiquetas::Codigo] = {true, 0, 5, 8, {}};
    struct Caso
    {
        const char* tipo;
        QStringList dados;
        QStringList lidos; // as zbar gives them
    };
    const std::vector<Caso> casos = {
        {"1", {u"96385074"_s, u"5512345"_s}, {u"96385074"_s, u"55123457"_s}},
        // twelve digits: an EAN-13 awaiting its check digit, or a UPC-A whole (its EAN-13 form)
        {"2", {u"7891000100103"_s, u"789100010011"_s, u"036000291452"_s}, {u"7891000100103"_s, u"7891000100110"_s, u"0036000291452"_s}},
        {"3", {u"ABC-123"_s, u"ZELTRA5"_s}, {u"ABC-123"_s, u"ZELTRA5"_s}},
        {"4", {u"12345678"_s, u"00998877"_s}, {u"12345678"_s, u"00998877"_s}},
        {"5", {u"036000291452"_s, u"01234567890"_s}, {u"0036000291452"_s, u"0012345678905"_s}},
        {"6", {u"12345670"_s, u"00112233"_s}, {u"12345670"_s, u"00112233"_s}},
        {"9", {u"2468"_s, u"1357"_s}, {u"2468"_s, u"1357"_s}}, // unknown type: Code 128
    };
    QDir().mkpath(test_dir());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        l.barras = {true, 5, 5, 12, 2, 3, QString::fromLatin1(c.tipo)};
        std::vector<Etiqueta> fila;
        for (const QString& d : c.dados)
            fila.push_back({{}, u"PROD"_s, {}, {}, d, 1, 0, 0, {}});
        const TEtiquetasImp2Form folha(l, fila);
        EXPECT_TRUE(folha.avisos().isEmpty()) << folha.avisos().join(u'|').toStdString();
        const report::Document doc = folha.documento();
        ASSERT_EQ(doc.pageCount(), 1);
        const QString png = test_dir() + u"/folha.png"_s;
        ASSERT_TRUE(doc.savePng(0, png, 300));
        QStringList lidos = executa(u"zbarimg"_s, {u"--raw"_s, u"-q"_s, png}).split(u'\n', Qt::SkipEmptyParts);
        lidos.sort();
        QStringList esperados = c.lidos;
        esperados.sort();
        EXPECT_EQ(lidos, esperados);
        if (qEnvironmentVariableIsSet("ZELTRA_ETIQUETAS_PNG"))
            doc.savePng(0, qEnvironmentVariable("ZELTRA_ETIQUETAS_PNG") + u"/folha%1.png"_s.arg(QString::fromLatin1(c.tipo)), 100);
    }
}

// A code of 8 digits on the EAN-13 or UPC-A sheet would be zero-padded into another number: it is
// left off its label with the product named, and the other labels print.
TEST(EtiquetasFolha, ACodeTheSymbologyCannotTakeIsLeftOffNamed)
{
    Layout l;
    l.colunas = 2;
    l.vert = 30;
    l.topo = l.esquerda = l.direita = 10;
    l.espacamento = 5;
    l.campos[etiquetas::Codigo] = {true, 0, 5, 8, {}};
    struct Caso
    {
        const char* tipo;
        const char* nome;
        const char* bom;
        const char* lido;
    };
    QDir().mkpath(test_dir());
    for (const Caso& c : {Caso{"2", "EAN-13", "7891000100103", "7891000100103"}, Caso{"5", "UPC-A", "036000291452", "0036000291452"},
                          Caso{"1", "EAN-8", "96385074", "96385074"}}) {
        SCOPED_TRACE(c.tipo);
        l.barras = {true, 5, 5, 12, 2, 3, QString::fromLatin1(c.tipo)};
        const std::vector<Etiqueta> fila = {{{}, u"000123"_s, {}, u"PARAFUSO"_s, u"123456709"_s, 1, 0, 0, {}},
                                            {{}, u"000124"_s, {}, u"PORCA"_s, QString::fromLatin1(c.bom), 1, 0, 0, {}},
                                            {{}, u"000125"_s, {}, u"ARRUELA"_s, u"7891000100104"_s, 1, 0, 0, {}}};
        const TEtiquetasImp2Form folha(l, fila);
        const QString nome = QString::fromLatin1(c.nome);
        EXPECT_EQ(folha.avisos(),
                  (QStringList{u"000123 - PARAFUSO: o código de barras \"123456709\" não é um %1 válido e não foi impresso."_s.arg(nome),
                               u"000125 - ARRUELA: o código de barras \"7891000100104\" não é um %1 válido e não foi impresso."_s.arg(nome)}));
        const report::Document doc = folha.documento();
        const QString png = test_dir() + u"/folha_recusa.png"_s;
        ASSERT_TRUE(doc.savePng(0, png, 300));
        EXPECT_EQ(executa(u"zbarimg"_s, {u"--raw"_s, u"-q"_s, png}).split(u'\n', Qt::SkipEmptyParts), QStringList{QString::fromLatin1(c.lido)});
    }
}

// A product's text with a line break (an NF-e's xProd brings "&#10;") would reach the thermal
// printer as commands: nine copies and a cleared buffer in EPL, maximum heat through a CR in PPLA.
// Every text goes out with its control characters as blanks, the same job as the text typed with
// blanks; a code holding one leaves its label's bars out, named.
TEST(EtiquetasTermicas, ControlCharactersInTextsNeverReachThePrinterAsCommands)
{
    struct Caso
    {
        const char* tipo;
        const char* barras;
    };
    for (const Caso& c : {Caso{"Ppla", "E"}, Caso{"Pplb", "1"}, Caso{"Epl2", "1"}, Caso{"ZPLII", "C"}}) {
        SCOPED_TRACE(c.tipo);
        Layout l = termico(QString::fromLatin1(c.tipo), QString::fromLatin1(c.barras));
        l.campos[etiquetas::Descricao].visivel = true;
        const auto fila = [](const QString& descricao, const QString& codigo) {
            return std::vector<Etiqueta>{{{}, u"00001"_s, {}, descricao, u"7891000100103"_s, 1, 0, 0, {}},
                                         {{}, u"00002"_s, {}, u"OUTRA"_s, codigo, 1, 0, 0, {}}};
        };
        QStringList avisos;
        const QByteArray hostil = etiquetas::trabalho_termico(l, fila(u"PORCA \"X\"\nP9\nN\r\nH20\t\x7f"_s, u"123456"_s), &avisos);
        const QByteArray limpo = etiquetas::trabalho_termico(l, fila(u"PORCA \"X\" P9 N  H20  "_s, u"123456"_s), nullptr);
        EXPECT_EQ(hostil, limpo);
        EXPECT_TRUE(avisos.isEmpty());
        const QByteArray semBarras = etiquetas::trabalho_termico(l, fila(u"PORCA"_s, u"123\n456"_s), &avisos);
        EXPECT_FALSE(semBarras.contains("456")) << semBarras.toStdString();
        EXPECT_EQ(avisos, QStringList{u"00002 - OUTRA: O código de barras \"123 456\" tem caracteres de controle (quebra de linha, "
                                      "tabulação) e não foi impresso."_s});
    }
}

// On sheets a code the type cannot carry (letters in Interleaved 2 of 5) or holding a control
// character leaves that label without bars, named in Portuguese; the sheet prints with the others.
TEST(EtiquetasFolha, ACodeTheTypeCannotCarryLeavesOnlyItsLabelWithoutBars)
{
    Layout l;
    l.colunas = 1;
    l.vert = 30;
    l.topo = l.esquerda = l.direita = 10;
    l.campos[etiquetas::Codigo] = {true, 0, 5, 8, {}};
    l.barras = {true, 5, 5, 12, 2, 3, u"6"_s};
    const std::vector<Etiqueta> fila = {{{}, u"000123"_s, {}, u"PARAFUSO"_s, u"ABC1"_s, 1, 0, 0, {}},
                                        {{}, u"000124"_s, {}, u"PORCA"_s, u"12\n34"_s, 1, 0, 0, {}},
                                        {{}, u"000125"_s, {}, u"ARRUELA"_s, u"123456"_s, 1, 0, 0, {}}};
    const TEtiquetasImp2Form folha(l, fila);
    EXPECT_EQ(folha.avisos(),
              (QStringList{u"000123 - PARAFUSO: o código de barras \"ABC1\" não pode ser impresso nesse tipo de código de barras e não foi impresso."_s,
                           u"000124 - PORCA: o código de barras \"12 34\" tem caracteres de controle (quebra de linha, tabulação) e não foi impresso."_s}));
    QDir().mkpath(test_dir());
    const QString png = test_dir() + u"/folha_itf.png"_s;
    ASSERT_TRUE(folha.documento().savePng(0, png, 300));
    EXPECT_EQ(executa(u"zbarimg"_s, {u"--raw"_s, u"-q"_s, png}).split(u'\n', Qt::SkipEmptyParts), QStringList{u"123456"_s});
}

class EtiquetasFormTest : public DmTest
{
};

TEST_F(EtiquetasFormTest, QueueLayoutAndThermalPrintThroughTheForms)
{
    UiScript ui;
    const QString ini = arquivo_programa(u"config.ini"_s);
    const QString porta = test_dir() + u"/etiquetas.prn"_s;
    QDir().mkpath(test_dir());
    {
        TEtiquetasImpForm f;
        f.show();
        f.campo(u"ed_codigo"_s)->setText(u"00001"_s);
        f.campo(u"ed_descricao"_s)->setText(u"CABO USB"_s);
        f.campo(u"ed_barras"_s)->setText(u"7891000100103"_s);
        f.findChild<ui::MoneyEdit*>(u"ed_preco1"_s)->setText(u"2.500,50"_s);
        f.campoQtde()->setValue(3);
        f.inserir();
        EXPECT_EQ(f.grade()->linhas(), 3);
        f.grade()->setLinhaAtual(0);
        f.removerEtiqueta();
        EXPECT_EQ(f.grade()->linhas(), 2);
        f.campo(u"ed_obs"_s)->setText(u"OFERTA"_s);
        ui.answer(ui::Answer::Yes);
        f.inserirObservacoes();
        EXPECT_EQ(f.grade()->linha(1).value(u"VAR8"_s).toString(), u"OFERTA"_s);

        // the layout: thermal, ZPL, the code and the barcode
        Dialogos d;
        d.quando<TEtiquetasConfForm>([](TEtiquetasConfForm& c) {
            c.campoImpressora()->setCurrentText(etiquetas::miniImpressoras);
            c.campoTipo()->setCurrentText(u"ZPLII"_s);
            c.campoColunas()->setValue(1);
            QTableWidget* g = c.grade();
            g->item(0, 1)->setCheckState(Qt::Checked);
            g->item(0, 3)->setText(u"20"_s);
            g->item(0, 4)->setText(u"10"_s);
            g->item(0, 5)->setText(u"2"_s);
            g->item(TEtiquetasConfForm::kLinhaBarras, 1)->setCheckState(Qt::Checked);
            g->item(TEtiquetasConfForm::kLinhaBarras, 3)->setText(u"100"_s);
            g->item(TEtiquetasConfForm::kLinhaBarras, 4)->setText(u"10"_s);
            g->item(TEtiquetasConfForm::kLinhaBarras, 6)->setText(u"50"_s);
            g->item(TEtiquetasConfForm::kLinhaBarras, 7)->setText(u"2"_s);
            g->item(TEtiquetasConfForm::kLinhaBarras, 8)->setText(u"5"_s);
            g->item(TEtiquetasConfForm::kLinhaBarras, 9)->setText(u"C"_s);
            EXPECT_FALSE(g->item(TEtiquetasConfForm::kLinhaBarras, 2)->flags() & Qt::ItemIsEditable) << "no prefix for the barcode";
            EXPECT_TRUE(c.gravar());
        });
        f.configuracoes();
        EXPECT_EQ(config::coluna(u"ETQ_IMP"_s), etiquetas::miniImpressoras);
        f.campoPorta()->setCurrentText(porta);
        f.imprimir();
        EXPECT_EQ(ui.texts().size(), 1) << "only the question asked: " << ui.texts().join(u"|"_s).toStdString();
        f.accept();
    }
    EXPECT_EQ(ini::IniFile::value(ini, u"etiquetas"_s, u"porta"_s), porta) << "the port written back on close";
    QFile job(porta);
    ASSERT_TRUE(job.open(QIODevice::ReadOnly));
    EXPECT_EQ(job.readAll().toStdString(), std::string("^XA\n~SD00\n^FO10,20^A2N^FD00001^FS\n^FO10,100^BY2,2.5,50^BCN,,N^FD7891000100103^FS\n^PQ1\n^XZ\n"
                                        "^XA\n~SD00\n^FO10,20^A2N^FD00001^FS\n^FO10,100^BY2,2.5,50^BCN,,N^FD7891000100103^FS\n^PQ1\n^XZ\n"));
    // the layout row reads back as saved
    const Layout l = etiquetas::le_layout(DM->Database);
    EXPECT_EQ(l.tipo, u"ZPLII"_s);
    EXPECT_TRUE(l.barras.visivel);
    EXPECT_FALSE(l.campos[etiquetas::Descricao].visivel);

    TEtiquetasImpForm f;
    f.show();
    EXPECT_EQ(f.campoPorta()->currentText(), porta) << "read again when the form opens";
    ui.answer(ui::Answer::Yes);
    f.removerTudo();
    EXPECT_EQ(ui.texts().last(), u"Deseja excluir todas as etiquetas?"_s);
    EXPECT_EQ(f.grade()->linhas(), 0);
}

// The sheet margins are whole millimetres, as the layout keeps them: typed by keys and left, each box
// shows the whole figure it reads (the comma takes no places), and that figure is the one stored.
TEST_F(EtiquetasFormTest, SheetMarginsShowAndStoreWholeMillimetres)
{
    UiScript ui;
    TEtiquetasConfForm c;
    c.show();
    QApplication::setActiveWindow(&c);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&c));
    const struct
    {
        const char *caixa, *digitado, *mostrado;
    } casos[] = {{"ed_topo", "12.35", "12"}, {"ed_esquerda", "1.5", "2"}, {"ed_direita", "0,25", "0"}, {"ed_espacamento", "7", "7"}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caixa);
        auto* s = c.findChild<QAbstractSpinBox*>(QString::fromLatin1(k.caixa));
        ASSERT_TRUE(s);
        s->setFocus();
        s->selectAll();
        QTest::keyClicks(s, QString::fromLatin1(k.digitado));
        QTest::keyClick(s, Qt::Key_Tab);
        EXPECT_EQ(s->text(), QString::fromLatin1(k.mostrado));
    }
    ASSERT_TRUE(c.gravar()) << ui.texts().join(u'|').toStdString();
    db::Query q(DM->Database, u"select etq_top, etq_esq, etq_dir, etq_espacamento from etiquetasconf"_s);
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(QStringList({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}),
              (QStringList{"12", "2", "0", "7"}));
    TEtiquetasConfForm lida;
    EXPECT_EQ(lida.findChild<QAbstractSpinBox*>(u"ed_topo"_s)->text(), u"12"_s);
}

// Three labels a row with a description of 120 characters and the layout's 120 per line: every
// field prints at its set-up's font, none shrunk to fit, and the description is cut where its
// label ends.
TEST(EtiquetasFolha, FieldsPrintAtTheirSetUpFontAndTheDescriptionIsCut)
{
    Layout l;
    l.colunas = 3;
    l.vert = 30;
    l.topo = l.esquerda = l.direita = 10;
    l.espacamento = 5;
    l.maxDescricao = 120;
    l.campos[etiquetas::Codigo] = {true, 2, 0, 10, {}};
    l.campos[etiquetas::Descricao] = {true, 8, 0, 8, {}};
    l.campos[etiquetas::Preco1] = {true, 14, 0, 9, {}};
    const QString descricao = u"PARAFUSO SEXTAVADO ZINCADO "_s.repeated(5).left(120);
    const std::vector<Etiqueta> fila(3, {{}, u"00001"_s, {}, descricao, {}, *money::Decimal::le(u"2500,5"_s), 0, 0, {}});
    const report::Document doc = TEtiquetasImp2Form(l, fila).documento();
    ASSERT_EQ(doc.pageCount(), 1);
    int descricoes = 0;
    for (const auto& [texto, tamanho] : doc.sizes(0)) {
        SCOPED_TRACE(texto.toStdString());
        if (texto == u"00001"_s) {
            EXPECT_NEAR(tamanho, 10, 0.1);
        } else if (texto.contains(u"2.500,50"_s)) {
            EXPECT_NEAR(tamanho, 9, 0.1);
        } else {
            EXPECT_NEAR(tamanho, 8, 0.1);
            QString t = texto;
            t.remove(QChar(0x2026));
            EXPECT_TRUE(descricao.startsWith(t.trimmed()));
            ++descricoes;
        }
    }
    EXPECT_EQ(descricoes, 3);
}

// The layout and the printer are written over what the window read, each only when it changed
// there: another terminal's change to what this one also changed, a first layout saved meanwhile
// or a layout deleted refuses the save with nothing written; what this window left alone keeps
// the other terminal's value.
TEST_F(EtiquetasFormTest, ASaveWritesOnlyWhatItChangedOverWhatItRead)
{
    db::Database& db = DM->Database;
    const auto outro = [&](const QString& sql) {
        db::execute(db, sql);
        DM->Transaction().commitRetaining();
    };
    const auto guardado = [&] {
        return db::scalar(db, u"select (select count(*) || ' ' || coalesce(min(etq_colunas), 0) || ' ' || coalesce(min(etq_tipo), '')"
                              " from etiquetasconf) || ' ' || coalesce(etq_imp, '') from config where empresa = 1"_s)
            .toString();
    };
    const QString alterada = u"A configuração das etiquetas foi alterada em outro terminal. Nada foi gravado: feche a configuração e "
                             u"abra-a novamente."_s;
    const auto recusa = [&](Layout l, const Layout& lido, const QString& imp, const QString& impLida) {
        try {
            etiquetas::grava_layout(db, l, lido, 1, imp, impLida);
        } catch (const db::Error& e) {
            return e.message();
        }
        return QString();
    };

    // the first layout: another terminal saved one since this window read none
    const Layout nenhum = etiquetas::le_layout(db);
    Layout a = nenhum;
    a.colunas = 2;
    Layout b = nenhum;
    b.colunas = 3;
    EXPECT_EQ(recusa(b, nenhum, QString(), QString()), QString());
    EXPECT_EQ(recusa(a, nenhum, QString(), QString()), alterada);
    EXPECT_EQ(guardado(), u"1 3  "_s);

    // each step: what this window read, what it changed, another terminal's change since
    struct Passo
    {
        const char* nome;
        QString tipo, imp; // typed here; empty: left as read
        const char* mudanca;
        QString recusa, depois;
    };
    const Passo passos[] = {
        {"a layout changed over another's layout", u"Epl2"_s, {}, "update etiquetasconf set etq_colunas = 1", alterada, u"1 1  "_s},
        {"a printer changed over another's printer", {}, u"Mini Impressoras"_s, "update config set etq_imp = 'Jato Tinta'", alterada,
         u"1 1  Jato Tinta"_s},
        {"a layout beside another's printer", u"Epl2"_s, {}, "update config set etq_imp = 'Mini Impressoras'", {},
         u"1 1 Epl2 Mini Impressoras"_s},
        {"a printer beside another's layout", {}, u"Jato Tinta"_s, "update etiquetasconf set etq_colunas = 3", {},
         u"1 3 Epl2 Jato Tinta"_s},
        {"a layout another deleted", u"Ppla"_s, {}, "delete from etiquetasconf",
         u"A configuração das etiquetas foi excluída em outro terminal. Nada foi gravado."_s, u"0 0  Jato Tinta"_s},
    };
    for (const Passo& p : passos) {
        SCOPED_TRACE(p.nome);
        const Layout lido = etiquetas::le_layout(db);
        const QString impLida = config::impressora_etiquetas(db, 1);
        Layout l = lido;
        if (!p.tipo.isEmpty())
            l.tipo = p.tipo;
        outro(QString::fromUtf8(p.mudanca));
        EXPECT_EQ(recusa(l, lido, p.imp.isEmpty() ? impLida : p.imp, impLida), p.recusa);
        EXPECT_EQ(guardado(), p.depois);
    }
}

// The set-up window shows an empty printer setting as "Jato Tinta"; left so, its save keeps what
// another terminal chose meanwhile, and a layout another terminal saved since is refused in words
// with the window left open.
TEST_F(EtiquetasFormTest, TheWindowWritesThePrinterOnlyWhenChosenThere)
{
    UiScript ui;
    const auto outro = [&](const QString& sql) {
        db::execute(DM->Database, sql);
        DM->Transaction().commitRetaining();
    };
    {
        TEtiquetasConfForm c;
        EXPECT_EQ(c.campoImpressora()->currentText(), etiquetas::jatoTinta);
        outro(u"update config set etq_imp = 'Mini Impressoras' where empresa = 1"_s);
        c.campoColunas()->setValue(2);
        EXPECT_TRUE(c.gravar());
    }
    EXPECT_EQ(config::impressora_etiquetas(DM->Database, 1), etiquetas::miniImpressoras);
    EXPECT_EQ(etiquetas::le_layout(DM->Database).colunas, 2);

    TEtiquetasConfForm c;
    outro(u"update etiquetasconf set etq_colunas = 3"_s);
    c.campoColunas()->setValue(1);
    EXPECT_FALSE(c.gravar());
    EXPECT_EQ(ui.texts(), QStringList{u"A configuração das etiquetas foi alterada em outro terminal. Nada foi gravado: feche a configuração "
                                      u"e abra-a novamente."_s});
    EXPECT_EQ(etiquetas::le_layout(DM->Database).colunas, 3);
}
