/*
 * Drives the SMS dialog from its phone fields to the web addresses it wants opened, without
 * letting one reach a browser. The fixture writes a full sms.ini for each test and swaps the
 * address opener for one that appends to a list, so a click is judged by what the list holds
 * afterwards. The addresses are taken apart by a Python process and not by Qt, so python3 must be
 * installed for the send test to pass.
 */
#include "service_orders/sms/OSSMSForm.h"
#include "service_orders/sms/sms.h"

#include "core/DM.h"
#include "core/externos.h"
#include "core/programa.h"
#include "platform/db/Query.h"
#include "platform/ini/IniFile.h"
#include "service_orders/lista/FrameOS.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Processo.h"
#include "tests/support/UiScript.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>

namespace {

// The address as an outside reader takes it apart: scheme, host, path and each parameter.
QJsonObject parametros_sms(const QString& url)
{
    // No shell stands between, so & and % reach Python untouched. A malformed query raises under
    // strict_parsing and fails the exit code check. The dictionary keeps the last of repeated
    // keys, while _chaves lists each pair in order, so a second MOBILE would show there.
    QProcess p;
    p.start(QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, json, urllib.parse as u\n"
                            "s = u.urlsplit(sys.argv[1])\n"
                            "d = dict(u.parse_qsl(s.query, keep_blank_values=True, strict_parsing=True))\n"
                            "d['_url'] = s.scheme + '://' + s.netloc + s.path\n"
                            "d['_chaves'] = ','.join(k for k, v in u.parse_qsl(s.query, keep_blank_values=True))\n"
                            "print(json.dumps(d))"),
             url});
    EXPECT_TRUE(terminou(p));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // If the process failed, its output does not parse and an empty object comes back; the
    // caller's comparisons then fail on empty strings.
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

class SmsTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        ini::IniFile f;
        // The & would split the query if it went out unescaped; the send test reads CRED&1 back
        // whole.
        f.write(QStringLiteral("SMS"), QStringLiteral("CREDENCIAL"), QStringLiteral("CRED&1"));
        f.write(QStringLiteral("SMS"), QStringLiteral("TOKEN"), QStringLiteral("tok"));
        f.write(QStringLiteral("SMS"), QStringLiteral("PRINCIPAL_USER"), QStringLiteral("loja"));
        f.write(QStringLiteral("SMS"), QStringLiteral("MENSAGEM_PADRAO"), QStringLiteral("Seu equipamento está pronto."));
        f.write(QStringLiteral("SMS"), QStringLiteral("HOST"), QStringLiteral("sms.exemplo.com.br"));
        f.write(QStringLiteral("SMS"), QStringLiteral("DOMINIO"), QStringLiteral("exemplo.com.br"));
        f.saveAs(arquivo_programa(QStringLiteral("sms.ini")));
        antes = define_abre_endereco([this](const QString& u) { abertos << u; });
    }
    void TearDown() override
    {
        // The opener set by SetUp captures this fixture, so the earlier one goes back before the
        // object is destroyed.
        define_abre_endereco(antes);
        QFile::remove(arquivo_programa(QStringLiteral("sms.ini")));
        DmTest::TearDown();
    }
    QStringList abertos;
    AbreEndereco antes;
};

} // namespace

TEST(NumeroSms, DigitsBehindTheCountryCode)
{
    // Non-digits are dropped and 55 goes in front whatever the number starts with: "+55 (21)
    // 9.1234" leaves 552191234 and becomes 55552191234.
    const std::pair<const char*, const char*> casos[] = {
        {"(11) 98765-4321", "5511987654321"}, {"11987654321", "5511987654321"}, {"abc", "55"}, {"", "55"}, {"+55 (21) 9.1234", "55552191234"}};
    for (const auto& [digitado, esperado] : casos)
        EXPECT_EQ(ossms::numero_sms(QString::fromUtf8(digitado)), QString::fromUtf8(esperado)) << digitado;
}

// The dialog filled from the client's "Celular" phones; each filled number opens one address at
// the seam, read back whole by an outside parser, the message with "&MOBILE=0", accents and a
// line break included; blanks are skipped, a field without digits still sends "55"; "Saldo"
// over HTTPS.
TEST_F(SmsTest, SendAndBalanceAddresses)
{
    UiScript ui;
    // fone2 is no "Celular" and fone3 has no number, so fone1 alone may fill a field.
    db::execute(DM->Database, QStringLiteral("insert into clientes (idcliente, empresa, cod, razao, fone1tipo, fone1, fone2tipo, fone2, fone3tipo, fone3)"
                                             " values (1, 1, '0012', 'ACME', 'Celular', '(11) 98765-4321', 'Comercial', '1133334444', 'Celular', '')"));
    TOSSMSForm f(ossms::destino_cliente(DM->Database, 1, QStringLiteral("0012"), QStringLiteral("ACME LTDA")));
    f.show();
    tela(f, QStringLiteral("ossms"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Envio de SMS (exemplo.com.br)"));
    EXPECT_EQ(achar<QLineEdit>(f, "tx_nome")->text(), QStringLiteral("ACME LTDA"));
    EXPECT_EQ(achar<QLineEdit>(f, "tx_celular1")->text(), QStringLiteral("(11) 98765-4321"));
    EXPECT_TRUE(achar<QLineEdit>(f, "tx_celular2")->text().isEmpty());
    EXPECT_TRUE(achar<QLineEdit>(f, "tx_celular3")->text().isEmpty());
    EXPECT_EQ(achar<QPlainTextEdit>(f, "mm_mensagem")->toPlainText(), QStringLiteral("Seu equipamento está pronto."));

    // These characters mean something in a query: & starts a parameter, # ends the query, + reads
    // as a space, % opens an escape. MESSAGE comes last, so a raw &MOBILE=0 would replace the real
    // number in the reader's dictionary.
    const QString mensagem = QStringLiteral("Olá João & cia\n&MOBILE=0 #1 100% ação+");
    achar<QLineEdit>(f, "tx_celular2")->setText(QStringLiteral("   "));
    achar<QLineEdit>(f, "tx_celular3")->setText(QStringLiteral("sem número"));
    achar<QPlainTextEdit>(f, "mm_mensagem")->setPlainText(mensagem);
    clica(f, "bt_enviar");
    // ASSERT and not EXPECT, because the indexes below would run past a shorter list.
    ASSERT_EQ(abertos.size(), 2);
    const QJsonObject a = parametros_sms(abertos[0]);
    EXPECT_EQ(a.value(QStringLiteral("_url")).toString(), QStringLiteral("https://sms.exemplo.com.br/v_3_00/sms/smspush/enviasms.aspx"));
    // Comparing the joined keys catches an extra, missing or repeated parameter, which lookups by
    // name would miss.
    EXPECT_EQ(a.value(QStringLiteral("_chaves")).toString(), QStringLiteral("CREDENCIAL,TOKEN,PRINCIPAL_USER,AUX_USER,MOBILE,SEND_PROJECT,MESSAGE"));
    EXPECT_EQ(a.value(QStringLiteral("MOBILE")).toString(), QStringLiteral("5511987654321"));
    EXPECT_EQ(a.value(QStringLiteral("MESSAGE")).toString(), mensagem);
    EXPECT_EQ(a.value(QStringLiteral("CREDENCIAL")).toString(), QStringLiteral("CRED&1"));
    EXPECT_EQ(a.value(QStringLiteral("AUX_USER")).toString(), QStringLiteral("MARVOSIS"));
    EXPECT_EQ(a.value(QStringLiteral("SEND_PROJECT")).toString(), QStringLiteral("N"));
    EXPECT_EQ(parametros_sms(abertos[1]).value(QStringLiteral("MOBILE")).toString(), QStringLiteral("55"));

    // Emptied so that the next size check counts the balance click alone.
    abertos.clear();
    clica(f, "bt_saldo");
    ASSERT_EQ(abertos.size(), 1);
    const QJsonObject s = parametros_sms(abertos[0]);
    EXPECT_EQ(s.value(QStringLiteral("_url")).toString(), QStringLiteral("https://sms.exemplo.com.br/v_3_00/sms/smscredits/credits.aspx"));
    EXPECT_EQ(s.value(QStringLiteral("_chaves")).toString(), QStringLiteral("CREDENCIAL,TOKEN"));

    clica(f, "bt_info");
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Código das Mensagens"));
    EXPECT_TRUE(ui.messages()[0].text.startsWith(QStringLiteral("000 - Mensagem enviada com Sucesso.\nX01 ou X02")));
}

// Without a gateway named in sms.ini nothing opens and the user is told; the list's "SMS" opens
// the dialog even on an empty list.
TEST_F(SmsTest, NoHostAndTheListsButton)
{
    UiScript ui;
    // Cleared before the form is built, so the result does not depend on when the dialog reads the
    // file.
    ini::IniFile::setValue(arquivo_programa(QStringLiteral("sms.ini")), QStringLiteral("SMS"), QStringLiteral("HOST"), QString());
    TOSSMSForm f(ossms::Destino{});
    achar<QLineEdit>(f, "tx_celular1")->setText(QStringLiteral("11987654321"));
    clica(f, "bt_enviar");
    clica(f, "bt_saldo");
    EXPECT_TRUE(abertos.isEmpty());
    // One message for each click: sending and balance refuse separately.
    EXPECT_EQ(ui.texts().size(), 2);

    TFrameOS lista;
    lista.show();
    QStringList abertas;
    // Notes the dialog's name and first phone, then rejects it so that the click returns. Nothing
    // follows the bar when the list has no order.
    auto h = ui::setDialogHandler([&](QDialog& d) {
        abertas << d.objectName() + u'|' + d.findChild<QLineEdit*>(QStringLiteral("tx_celular1"))->text();
        return int(QDialog::Rejected);
    });
    clica(lista, "bt_sms");
    // The handler refers to the local abertas, so the earlier one goes back before the function
    // ends.
    ui::setDialogHandler(h);
    EXPECT_EQ(abertas, QStringList{QStringLiteral("OSSMSForm|")});
}
