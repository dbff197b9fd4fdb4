/*
 * Drives the e-mail window as a user would and compares what a local SMTP server received with
 * what was typed. The fixture registers a small PDF maker for sales and stores sender accounts;
 * each sending test then starts a server, inserts the accounts that point to its port, opens the
 * form, picks an account and presses the send button. Dialogs are recorded by a script object, so
 * the number of messages tells a plain confirmation from a failure. Later tests cover the text
 * added for a service order and the path of the attachment for each document kind.
 */
#include "apps/common/Inicio.h"
#include "core/DM.h"
#include "core/email/EnvioEmailForm.h"
#include "core/email/email.h"
#include "platform/db/Catalog.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Arquivos.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Espera.h"
#include "tests/support/PdfText.h"
#include "tests/support/SmtpServidor.h"
#include "tests/support/UiScript.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>

namespace {

// Flattens a JSON array to text in its own order, so recipient lists can be compared position by
// position. A value that is not an array gives an empty list.
QStringList strings(const QJsonValue& v)
{
    QStringList r;
    for (const QJsonValue& x : v.toArray())
        r << x.toString();
    return r;
}

// Stands in for a document layout: a one-page PDF naming the document.
void pdfDoDocumento(const email::Documento& d, const QString& arquivo)
{
    // Declared before the painter so that it is destroyed after it: the painter must finish the
    // page before the writer goes away.
    QPdfWriter w(arquivo);
    w.setPageSize(QPageSize(QPageSize::A4));
    QPainter p(&w);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    // The rectangle is in device units, 1200 to the inch by default, so 6000 by 400 is 5 inches by
    // a third of an inch. The delivery test looks for this exact wording inside the attachment.
    p.drawText(QRectF(0, 0, 6000, 400), QStringLiteral("Documento %1 nº %2").arg(d.tipo, d.numero));
}

} // namespace

class EnvioEmailTest : public DmTest
{
protected:
    void SetUp() override
    {
        // The base runs first because the tests work on its database and folder; TearDown() undoes
        // the steps in reverse.
        DmTest::SetUp();
        // Makes the mail code accept the test server's certificate during the TLS cases.
        mail::define_autoridades(SmtpServidor::certificados() + QStringLiteral("/ca.pem"));
        // Only "venda" gets a maker. The account test relies on "orcamento" having none, so
        // registering more kinds here would change its result.
        email::registra_anexo(QStringLiteral("venda"), pdfDoDocumento);
    }
    void TearDown() override
    {
        // The registration is made outside the form, so it has to be taken back or it would reach
        // later tests.
        email::remove_anexo(QStringLiteral("venda"));
        mail::define_autoridades(QString());
        DmTest::TearDown();
    }

    // Stores one account with a fixed sender, user, default message and copy address; the expected
    // texts in the tests repeat those values. Call it before building the form. The flags are "S"
    // or "N", and the default password is the one the servers here expect.
    void conta(int id, const QString& identifica, int porta, const QString& ssl, const QString& tls,
               const QString& autentica, const QString& senha = QStringLiteral("s3nh@"),
               const QString& host = QStringLiteral("localhost"))
    {
        db::execute(DM->Database,
                    QStringLiteral("insert into email (idemail, identifica, email, nomeremetente, host, porta, usuario, senha,"
                                   " usassl, usatsl, autentica, mensagempadrao, copiapara) values (:id, :ident,"
                                   " 'vendas@loja.com.br', 'Loja São João', :host, :porta, 'loja', :senha, :ssl, :tls, :aut,"
                                   " :msg, :copia)"),
                    {{QStringLiteral("id"), id}, {QStringLiteral("ident"), identifica}, {QStringLiteral("host"), host},
                     {QStringLiteral("porta"), QString::number(porta)}, {QStringLiteral("senha"), senha},
                     {QStringLiteral("ssl"), ssl}, {QStringLiteral("tls"), tls}, {QStringLiteral("aut"), autentica},
                     {QStringLiteral("msg"), QStringLiteral("Prezado cliente,\nsegue o documento.")},
                     {QStringLiteral("copia"), QStringLiteral("copia@loja.com.br")}});
        // Commits the row and keeps the transaction open, so the test can go on using the same
        // connection.
        DM->Database.transaction().commitRetaining();
    }

    // Picks the account and leaves the box, as a user does.
    void escolheConta(TEnvioEmailForm& f, int indice)
    {
        auto* cb = achar<QComboBox>(f, "cb_conta");
        cb->setCurrentIndex(indice);
        // Changing the index from code moves no focus, so the handler for leaving the box is
        // called by hand. Each call adds the account's copy address once more, even for the same
        // account.
        f.contaEscolhida();
    }
    // The click is handled before this returns, so callers can read dialogs, status bar and server
    // right away.
    void enviar(TEnvioEmailForm& f) { QTest::mouseClick(achar<QPushButton>(f, "bt_enviar"), Qt::LeftButton); }

    void tipoemail(const QString& v)
    {
        // Chooses the message format: "1" sends HTML and an empty value sends plain text. The
        // delivery test writes it before building the form.
        ini::IniFile::setValue(pasta() + QStringLiteral("/config.ini"), QStringLiteral("geral"), QStringLiteral("tipoemail"), v);
    }
};

// Both message formats, over each connection kind the account can ask for, deliver the
// document's PDF (made in a folder that did not exist) and the extra attachment.
TEST_F(EnvioEmailTest, BothFormatsOverEachConnectionKind)
{
    struct Caso { const char* tipoemail; const char* tls; const char* ssl; const char* usatls; };
    // Each format meets no encryption, TLS from the first byte and STARTTLS. The second column
    // sets up the server and the last two set the account flags, so they must agree within a row.
    const Caso casos[] = {
        {"", "nenhum", "N", "N"}, {"", "implicito", "S", "N"}, {"", "starttls", "N", "S"},
        {"1", "nenhum", "N", "N"}, {"1", "implicito", "S", "N"}, {"1", "starttls", "N", "S"},
    };
    const QString extra = pasta() + QStringLiteral("/tabela.txt");
    {
        // The inner block closes the file, which flushes its contents to disk before any message
        // attaches it.
        QFile f(extra);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("preços\n");
    }
    int id = 0;
    for (const Caso& c : casos) {
        const bool html = QByteArray(c.tipoemail) == "1";
        SCOPED_TRACE(std::string("tipoemail=") + c.tipoemail + " " + c.tls);
        // Without this, every pass after the first would find the folder and the PDF left by the
        // one before, and would no longer prove that sending creates them.
        QDir(pasta() + QStringLiteral("/arquivos")).removeRecursively();
        tipoemail(QString::fromLatin1(c.tipoemail));
        SmtpServidor::Opcoes o;
        o.tls = QString::fromLatin1(c.tls);
        o.usuario = QStringLiteral("loja");
        o.senha = QStringLiteral("s3nh@");
        // The counter gives each pass its own server folder and account id, 1 to 6. The accounts
        // pile up in the table, so the one just added sits at index id - 1 of the box.
        SmtpServidor srv(pasta() + QStringLiteral("/srv%1").arg(++id), o);
        conta(id, QStringLiteral("Conta %1").arg(id), srv.porta(), QString::fromLatin1(c.ssl), QString::fromLatin1(c.usatls),
              QStringLiteral("S"));

        // Must exist before the form sends, so that the confirmation is answered by the script.
        // With no answer queued, the sending goes ahead.
        UiScript script;
        TEnvioEmailForm f;
        f.documento = {QStringLiteral("venda"), 15, QStringLiteral("15")};
        f.setAssunto(QStringLiteral("Pedido de Venda nº 15"));
        // The HTML case has one recipient, whose name appears in the header; the plain case puts
        // two addresses in one field, to be split at the comma.
        f.setEmailDestinatario(html ? QStringLiteral("cliente@exemplo.com.br") : QStringLiteral("cliente@exemplo.com.br, socio@exemplo.com.br"));
        f.setDestinatario(QStringLiteral("José Araújo"));
        // Added before the account is chosen, so it comes ahead of the account's own copy address
        // in the lists expected below.
        f.adicionaCopia(QStringLiteral("financeiro@exemplo.com.br"));
        f.show();
        escolheConta(f, id - 1);
        // Copies are hidden by default; this choice makes them appear in the Cc header.
        achar<QRadioButton>(f, "rb_cc")->setChecked(true);
        achar<QListWidget>(f, "lb_anexos")->addItem(extra);
        enviar(f);
        // One message means only the confirmation was shown, since a failure adds a second. It
        // must stop here on any other count because the next line reads the first entry.
        ASSERT_EQ(script.messages().size(), 1) << script.texts().join(u'|').toStdString();
        EXPECT_EQ(script.messages()[0].title, QStringLiteral("Atenção"));
        EXPECT_EQ(achar<QStatusBar>(f, "StatusBar1")->currentMessage(), QStringLiteral("Concluído!"));
        EXPECT_TRUE(achar<QPushButton>(f, "bt_enviar")->isEnabled());

        const auto recebidas = srv.mensagens();
        ASSERT_EQ(recebidas.size(), 1);
        const QJsonObject& j = recebidas[0];
        QStringList para = html ? QStringList{QStringLiteral("cliente@exemplo.com.br")}
                                : QStringList{QStringLiteral("cliente@exemplo.com.br"), QStringLiteral("socio@exemplo.com.br")};
        const QStringList copias{QStringLiteral("financeiro@exemplo.com.br"), QStringLiteral("copia@loja.com.br")};
        // These are the envelope recipients, which include the copies: three addresses for HTML
        // and four for plain text.
        EXPECT_EQ(strings(j[QStringLiteral("rcpt_tos")]), para + copias);
        EXPECT_EQ(j[QStringLiteral("login")].toString(), QStringLiteral("loja"));
        EXPECT_EQ(j[QStringLiteral("subject")].toString(), QStringLiteral("Pedido de Venda nº 15"));
        EXPECT_EQ(j[QStringLiteral("cc")].toString(), QStringLiteral("financeiro@exemplo.com.br, copia@loja.com.br"));
        if (html) {
            EXPECT_EQ(j[QStringLiteral("from")].toString(), QStringLiteral("Loja São João <vendas@loja.com.br>"));
            EXPECT_EQ(j[QStringLiteral("to")].toString(), QStringLiteral("José Araújo <cliente@exemplo.com.br>"));
            EXPECT_EQ(j[QStringLiteral("corpo_tipo")].toString(), QStringLiteral("text/html"));
            // The line break of the stored message has to become a tag, or HTML would show both
            // lines as one.
            EXPECT_EQ(j[QStringLiteral("corpo")].toString().trimmed(), QStringLiteral("Prezado cliente,<br>segue o documento."));
        } else {
            EXPECT_EQ(j[QStringLiteral("from")].toString(), QStringLiteral("vendas@loja.com.br"));
            EXPECT_EQ(j[QStringLiteral("to")].toString(), QStringLiteral("cliente@exemplo.com.br, socio@exemplo.com.br"));
            EXPECT_EQ(j[QStringLiteral("corpo_tipo")].toString(), QStringLiteral("text/plain"));
            // Mail lines end in CR LF, so the CR is dropped before comparing with the stored text.
            EXPECT_EQ(j[QStringLiteral("corpo")].toString().remove(u'\r').trimmed(), QStringLiteral("Prezado cliente,\nsegue o documento."));
        }
        const QJsonArray anexos = j[QStringLiteral("anexos")].toArray();
        // The generated document comes first and the listed file second; the checks below depend
        // on that order.
        ASSERT_EQ(anexos.size(), 2);
        EXPECT_EQ(anexos[0][QStringLiteral("nome")].toString(), QStringLiteral("pedido_15.pdf"));
        // The server reports the path of a saved copy, so this reads the PDF as delivered and not
        // the one on the sender's disk.
        EXPECT_TRUE(pdfText(anexos[0][QStringLiteral("arquivo")].toString()).contains(QStringLiteral("Documento venda nº 15")));
        EXPECT_TRUE(QFileInfo::exists(pasta() + QStringLiteral("/arquivos/anexos_pedidos/pedido_15.pdf")));
        EXPECT_EQ(anexos[1][QStringLiteral("nome")].toString(), QStringLiteral("tabela.txt"));
        QFile t(anexos[1][QStringLiteral("arquivo")].toString());
        ASSERT_TRUE(t.open(QIODevice::ReadOnly));
        EXPECT_EQ(t.readAll(), QByteArray("preços\n"));
    }
}

// A refused login, a refused recipient and a server that is down: a clear message, everything
// typed kept, and "Enviar" ready for another try.
TEST_F(EnvioEmailTest, FailuresKeepWhatWasTyped)
{
    SmtpServidor::Opcoes o;
    o.usuario = QStringLiteral("loja");
    o.senha = QStringLiteral("s3nh@");
    // The address is refused by the server itself, after a login that works.
    o.recusa = {QStringLiteral("ninguem@exemplo.com.br")};
    SmtpServidor srv(pasta() + QStringLiteral("/srv"), o);
    // A port with no listener makes the third account fail at the connection, before any login.
    const int fechada = SmtpServidor::portaFechada();
    // This and the next account share one server and differ only in the password, so the login is
    // the only cause of the first failure.
    conta(1, QStringLiteral("Senha errada"), srv.porta(), QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("S"),
          QStringLiteral("errada"), QStringLiteral("127.0.0.1"));
    conta(2, QStringLiteral("Certa"), srv.porta(), QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("S"),
          QStringLiteral("s3nh@"), QStringLiteral("127.0.0.1"));
    conta(3, QStringLiteral("Fora do ar"), fechada, QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("S"),
          QStringLiteral("s3nh@"), QStringLiteral("127.0.0.1"));

    // The account is an index in the box, counted from 0, while the stored ids start at 1. The
    // names are not in alphabetical order, so index 0 is the wrong password only while the box
    // follows the ids.
    struct Caso { int conta; const char* destino; QString inicio; };
    const Caso casos[] = {
        {0, "cliente@exemplo.com.br", QStringLiteral("O servidor de e-mail recusou o usuário ou a senha.")},
        {1, "cliente@exemplo.com.br, ninguem@exemplo.com.br", QStringLiteral("O servidor de e-mail recusou o destinatário ninguem@exemplo.com.br.")},
        {2, "cliente@exemplo.com.br", QStringLiteral("Não foi possível conectar ao servidor de e-mail 127.0.0.1:%1.").arg(fechada)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.inicio.toStdString());
        UiScript script;
        TEnvioEmailForm f;
        f.show();
        escolheConta(f, c.conta);
        f.setAssunto(QStringLiteral("Assunto digitado"));
        f.setEmailDestinatario(QString::fromLatin1(c.destino));
        // Typed after the account is chosen, because choosing it replaces the message with the
        // default one.
        achar<QPlainTextEdit>(f, "mm_mensagem")->setPlainText(QStringLiteral("Texto digitado"));
        achar<QListWidget>(f, "lb_anexos")->addItem(pasta() + QStringLiteral("/config.ini"));
        enviar(f);
        // The confirmation comes first and the error second, so the checks below read entry 1.
        ASSERT_EQ(script.messages().size(), 2) << script.texts().join(u'|').toStdString();
        EXPECT_EQ(script.messages()[1].title, QStringLiteral("ERRO"));
        EXPECT_TRUE(script.messages()[1].text.startsWith(c.inicio)) << script.messages()[1].text.toStdString();
        EXPECT_EQ(achar<QLineEdit>(f, "ed_assunto")->text(), QStringLiteral("Assunto digitado"));
        EXPECT_EQ(achar<QLineEdit>(f, "ed_email")->text(), QString::fromLatin1(c.destino));
        EXPECT_EQ(achar<QPlainTextEdit>(f, "mm_mensagem")->toPlainText(), QStringLiteral("Texto digitado"));
        // The single entry is the copy address that came with the account; a failed attempt
        // neither removes nor repeats it.
        EXPECT_EQ(achar<QListWidget>(f, "lb_copias")->count(), 1);
        EXPECT_EQ(achar<QListWidget>(f, "lb_anexos")->count(), 1);
        EXPECT_TRUE(achar<QPushButton>(f, "bt_enviar")->isEnabled());
        EXPECT_NE(achar<QStatusBar>(f, "StatusBar1")->currentMessage(), QStringLiteral("Concluído!"));
    }
    // Covers the mixed case too: one refused recipient stops the whole message, even for the
    // address that was accepted.
    EXPECT_TRUE(srv.mensagens().isEmpty());
}

TEST_F(EnvioEmailTest, AccountChoiceConfirmationAndDefaults)
{
    // Default options: no user, password or refused address is set.
    SmtpServidor srv(pasta() + QStringLiteral("/srv"), {});
    conta(1, QStringLiteral("Vendas"), srv.porta(), QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"),
          QString(), QStringLiteral("127.0.0.1"));
    UiScript script;
    TEnvioEmailForm f;
    f.show();
    auto* cb = achar<QComboBox>(f, "cb_conta");
    // Nothing is preselected, so the user has to choose a sender even when there is one account.
    EXPECT_EQ(cb->currentIndex(), -1);
    EXPECT_EQ(cb->itemText(0), QStringLiteral("Vendas"));

    // without an account
    enviar(f);
    // The missing account is reported in place of the confirmation, not after it.
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_EQ(script.messages()[0].text, QStringLiteral("Selecione o e-mail do remetente."));
    EXPECT_EQ(script.messages()[0].title, QStringLiteral("ATENÇÃO"));

    // the default message replaces what was typed; the copy address comes at every exit
    achar<QPlainTextEdit>(f, "mm_mensagem")->setPlainText(QStringLiteral("apagado"));
    escolheConta(f, 0);
    // The repeat is deliberate: the message is still there once, while the copy list grows to two.
    escolheConta(f, 0);
    EXPECT_EQ(achar<QPlainTextEdit>(f, "mm_mensagem")->toPlainText(), QStringLiteral("Prezado cliente,\nsegue o documento."));
    EXPECT_EQ(achar<QListWidget>(f, "lb_copias")->count(), 2);

    // the real focus leaving the box does the same
    ASSERT_TRUE(abre(f));
    cb->setFocus();
    // The box must hold the focus before it can lose it; moving on too early would leave no exit
    // to react to.
    ASSERT_TRUE(espera::ate([cb] { return cb->hasFocus(); }, "the account box to take the focus"));
    auto* assunto = achar<QLineEdit>(f, "ed_assunto");
    assunto->setFocus();
    ASSERT_TRUE(espera::ate([assunto] { return assunto->hasFocus(); }, "the subject to take the focus"));
    assenta();
    EXPECT_EQ(achar<QListWidget>(f, "lb_copias")->count(), 3);

    // empty recipient: the account's own address; copies hidden by default; No sends nothing
    f.setAssunto(QStringLiteral("Pedido de Cotação"));
    // Drops the earlier messages, so the count below belongs to this attempt alone.
    script.clear();
    script.answer(ui::Answer::No);
    enviar(f);
    ASSERT_EQ(script.messages().size(), 1);
    // The list holds the same address three times by now, once per exit, and the confirmation
    // shows all three without merging them.
    const QString copias = QStringList(achar<QListWidget>(f, "lb_copias")->count(), QStringLiteral("copia@loja.com.br")).join(u'\n');
    EXPECT_EQ(script.messages()[0].text,
              QStringLiteral("Confirma envio de e-mail?\n\nConta Remetente: Vendas\nE-mail Remetente: vendas@loja.com.br\n\n"
                             "Assunto: Pedido de Cotação\n\nEmail Destinatário: vendas@loja.com.br\n\n"
                             "Cópia (Cco - Oculta): \n") + copias);
    EXPECT_TRUE(srv.mensagens().isEmpty());

    // a kind outside the table attaches only the listed files; no login when AUTENTICA is not "S"
    f.documento.tipo = QStringLiteral("outro");
    script.clear();
    enviar(f);
    ASSERT_EQ(script.messages().size(), 1) << script.texts().join(u'|').toStdString();
    const auto r = srv.mensagens();
    ASSERT_EQ(r.size(), 1);
    // Only the first entry is compared, as the copies follow the main recipient in the envelope.
    EXPECT_EQ(r[0][QStringLiteral("rcpt_tos")].toArray().first().toString(), QStringLiteral("vendas@loja.com.br"));
    // Hidden copies must leave no trace in the header the recipients can read.
    EXPECT_EQ(r[0][QStringLiteral("cc")].toString(), QString());
    EXPECT_EQ(r[0][QStringLiteral("login")].toString(), QString());
    EXPECT_TRUE(r[0][QStringLiteral("anexos")].toArray().isEmpty());

    // a kind whose layout has not registered its PDF maker: a message, nothing sent
    f.documento = {QStringLiteral("orcamento"), 3, QStringLiteral("3")};
    script.clear();
    enviar(f);
    // The missing PDF maker is noticed after the user confirms, hence two messages.
    ASSERT_EQ(script.messages().size(), 2);
    EXPECT_EQ(script.messages()[1].text, QStringLiteral("A impressão deste documento ainda não está disponível para envio por e-mail."));
    // Still the one message from the step before; the server keeps its list for the whole test.
    EXPECT_EQ(srv.mensagens().size(), 1);

}

// A service order's summary follows the default message, amounts with the currency sign.
TEST_F(EnvioEmailTest, ServiceOrderSummary)
{
    db::Catalog cat(DM->Database);
    const char* colunas[][2] = {{"DATACADASTRO", "date"}, {"DATAPENTREGA", "date"}, {"DESCRICAO", "varchar(100)"},
                                {"MARCA", "varchar(50)"}, {"NSERIE", "varchar(50)"}, {"TIPOATENDIMENTO", "varchar(50)"},
                                {"LOCALATENDIMENTO", "varchar(50)"}, {"DEFEITO", "varchar(500)"}, {"REPARO", "varchar(500)"},
                                {"VLPECAS", "double precision"}, {"VLSERVICOS", "double precision"},
                                {"VLDESLOCAMENTO", "double precision"}, {"VLTOTAL", "double precision"},
                                {"SITUACAO", "varchar(50)"}};
    for (auto& c : colunas) // what the schema does not hold yet
        if (!cat.hasColumn(QStringLiteral("ORDEMSERVICO"), QString::fromLatin1(c[0])))
            DM->Database.executeImmediate(QStringLiteral("alter table ordemservico add %1 %2").arg(QString::fromLatin1(c[0]), QString::fromLatin1(c[1])));
    // The new columns must be committed before the tables are opened and the insert below names
    // them.
    DM->Database.transaction().commit();
    DM->abre_tabelas();
    // The amounts test the formatting: 1234.5 needs a thousands point and a second decimal, and 0
    // must still print as R$ 0,00. The total is stored, 1234.5 + 80 + 0 = 1314.5.
    db::execute(DM->Database,
                QStringLiteral("insert into ordemservico (idordem, empresa, nordem, nomecliente, datacadastro, datapentrega,"
                               " descricao, marca, nserie, tipoatendimento, localatendimento, defeito, reparo, vlpecas,"
                               " vlservicos, vldeslocamento, vltotal, situacao) values (7, 1, '000123', 'Maria',"
                               " '2024-02-01', '2024-02-10', 'Notebook', 'Marca X', 'SN1', 'Balcão', 'Loja', 'Não liga',"
                               " 'Troca da fonte', 1234.5, 80, 0, 1314.5, 'Pronta')"));
    // Nothing is sent in this test, so the port is never contacted. The commit inside conta() also
    // covers the order inserted just above.
    conta(1, QStringLiteral("Vendas"), 25, QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"));
    TEnvioEmailForm f;
    // The 7 matches the order's idordem and the text matches its nordem. Set before the account is
    // chosen, because that choice writes the summary.
    f.documento = {QStringLiteral("os"), 7, QStringLiteral("000123")};
    f.show();
    escolheConta(f, 0);
    // Compared as one whole text, so blank lines, labels and the space after "Defeito Reclamado:"
    // count too.
    EXPECT_EQ(achar<QPlainTextEdit>(f, "mm_mensagem")->toPlainText().toStdString(),
              "Prezado cliente,\nsegue o documento.\n"
              "ORDEM DE SERVIÇO\n\nNome do Cliente: Maria\nNº da OS: 000123\nData de Entrada: 01/02/2024\n"
              "Prazo p/ Entrega: 10/02/2024\n\nDescrição do Equipamento: Notebook\nMarca: Marca X\nNº de Serie: SN1\n"
              "Tipo de Atendimento: Balcão\nLocal de Atendimento: Loja\n\nDefeito Reclamado: \nNão liga\n\n"
              "Reparos/Manutenção: \nTroca da fonte\n\nORÇAMENTO\nPeças: R$ 1.234,50\nMão de Obra: R$ 80,00\n"
              "Deslocamento: R$ 0,00\nTotal: R$ 1.314,50\n\nSituação da OS: Pronta");
}

TEST(EmailArquivos, AttachmentFilesByKind)
{
    struct Caso { const char* tipo; const char* arquivo; };
    // Sales and purchases share the file name pedido_12.pdf and are kept apart by their folders. A
    // boleto has one fixed name whatever its number, and an empty or unknown kind gives an empty
    // path, meaning no document to attach.
    const Caso casos[] = {
        {"venda", "/p/arquivos/anexos_pedidos/pedido_12.pdf"}, {"consig", "/p/arquivos/anexos_pedidos/consig_12.pdf"},
        {"orcamento", "/p/arquivos/anexos_orcamentos/orcamento_12.pdf"}, {"compra", "/p/arquivos/anexos_compras/pedido_12.pdf"},
        {"cotacao", "/p/arquivos/anexos_cotacoes/cotacao_12.pdf"}, {"os", "/p/arquivos/anexos_oss/os_12.pdf"},
        {"boleto", "/p/arquivos/arq_boleto/Boleto.pdf"}, {"", ""}, {"cliente", ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(email::arquivo_anexo(QStringLiteral("/p"), {QString::fromLatin1(c.tipo), 1, QStringLiteral("12")}),
                  QString::fromLatin1(c.arquivo)) << c.tipo;
    // a number never leaves its folder
    EXPECT_EQ(email::arquivo_anexo(QStringLiteral("/p"), {QStringLiteral("venda"), 1, QStringLiteral("../../x")}),
              QStringLiteral("/p/arquivos/anexos_pedidos/pedido_.._.._x.pdf"));
}
