/*
 * Drives the client, supplier and employee editors through their lookup buttons, with a real
 * database behind them and loopback servers in place of the services. A test writes the addresses
 * with ajusta, builds a form, finds its controls by object name, fills them and clicks. The
 * outcome is then read from the controls, from the message boxes recorded in caixas, from the
 * saved row or from the requests the server recorded. Addresses go in before a form is built,
 * since its buttons are enabled according to them; changing one later redirects the next click.
 */
#include "core/DM.h"
#include "core/externos.h"
#include "core/programa.h"
#include "platform/db/Query.h"
#include "platform/http/Http.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/DateEdit.h"
#include "registries/clientes/CadCliForm.h"
#include "registries/clientes/clientes.h"
#include "registries/consultas/consultas.h"
#include "registries/fornecedores/CadForneForm.h"
#include "registries/funcionarios/CadFuncForm.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/HttpServidor.h"
#include "tests/support/UiScript.h"
#include "tests/support/Pastas.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

QString resposta(const char* nome)
{
    return pasta_fonte() + QStringLiteral("/tests/registries/consultas/respostas/") + QString::fromLatin1(nome);
}

void insere(QWidget& f, const QString& nome, const QString& texto)
{
    auto* e = achar<QLineEdit>(f, nome);
    // With everything selected, insert() replaces the old contents; otherwise the text would be
    // added at the cursor.
    e->selectAll();
    e->insert(texto);
}

// Picks an entry by its text, which must already be in the list. ASSERT_GE needs a function
// returning void and leaves just this helper, so the calling test goes on with the failure
// recorded.
void escolhe(QWidget& f, const QString& nome, const QString& texto)
{
    auto* c = achar<QComboBox>(f, nome);
    const int i = c->findText(texto);
    ASSERT_GE(i, 0) << texto.toStdString();
    c->setCurrentIndex(i);
}

// Reads a combo box or a line edit by name. The cast gives null for anything that isn't a combo
// box, and the control is then taken as a line edit, so callers needn't know which one a form
// uses.
QString texto(QWidget& f, const QString& nome)
{
    if (auto* c = qobject_cast<QComboBox*>(achar(f, nome)))
        return c->currentText();
    return achar<QLineEdit>(f, nome)->text();
}

// The browser in place: the addresses it was asked to open.
struct Navegador
{
    QStringList abertos;
    // The opener that was in place before, put back by the destructor.
    AbreEndereco anterior;
    // The lambda keeps a pointer to this object, so the object must stay where it is, not copied
    // or moved, until the destructor has taken the lambda out again.
    Navegador() { anterior = define_abre_endereco([this](const QString& u) { abertos << u; }); }
    ~Navegador() { define_abre_endereco(anterior); }
};

} // namespace

// The editors on a real database; the services on loopback servers; their addresses in this
// test's config.ini.
class EditoresTest : public DmTest
{
protected:
    // The base class goes first here and last in TearDown, so the database is there for as long as
    // the HTTP settings of this fixture are in force.
    void SetUp() override
    {
        DmTest::SetUp();
        http::define_autoridades(SmtpServidor::certificados() + u"/ca.pem"_s);
        http::define_espera(10, 20);
    }
    void TearDown() override
    {
        http::define_autoridades(QString());
        http::define_espera(15, 30);
        DmTest::TearDown();
    }
    // Rewrites one key of [consultas]. Once a form is open this changes where its next lookup
    // goes.
    void ajusta(const QString& chave, const QString& valor)
    {
        ini::IniFile::setValue(arquivo_programa(u"config.ini"_s), u"consultas"_s, chave, valor);
    }
    // The first row of a query, in the order of its columns. Without a row the list is empty,
    // because eof() is tested before any value is read.
    QVariantList linha(const QString& sql)
    {
        db::Query q(DM->Database, sql);
        q.open();
        QVariantList r;
        for (int i = 0; !q.eof() && i < q.columnCount(); ++i)
            r << q.value(i);
        return r;
    }
    // Records the message boxes in place of a user answering them. The entries add up, so a test
    // clears them before it counts the next ones.
    UiScript caixas;
};

// Without an address a lookup button stays disabled and names its setting; with one it is live.
// The credit-bureau button shows only for a company with a bureau login.
TEST_F(EditoresTest, ButtonsFollowTheirSettings)
{
    {
        // No address is configured at this point. The inner blocks end each form before the
        // settings change, and the new state is looked at on a new one.
        TCadCliForm f(0);
        // The first pair is written out so that the list's element type can be deduced; the others
        // are converted to it.
        for (auto [botao, chave] : {std::pair{"bt_cep", "cep"}, {"bt_mapa", "mapa"}, {"bt_buscacnpj", "cnpj"}, {"bt_spc", "spc"}}) {
            SCOPED_TRACE(botao);
            auto* b = achar<QPushButton>(f, QString::fromLatin1(botao));
            EXPECT_FALSE(b->isEnabled());
            EXPECT_TRUE(b->toolTip().contains(u"[consultas] "_s + QString::fromLatin1(chave))) << b->toolTip().toStdString();
            EXPECT_TRUE(b->toolTip().contains(u"Configurações"_s));
        }
        // The form is never shown, so isVisible() would be false in any case. isVisibleTo() tells
        // whether the button would appear together with the form.
        EXPECT_FALSE(achar(f, u"bt_spc"_s)->isVisibleTo(&f));
        EXPECT_FALSE(achar(f, u"pn_captcha"_s)->isVisibleTo(&f));
    }
    for (const char* chave : {"cep", "mapa", "cnpj", "spc"})
        ajusta(QString::fromLatin1(chave), u"https://servico.exemplo"_s);
    // The login is stored in the company's row, and the company is opened again afterwards so that
    // the forms built next work with it.
    db::execute(DM->Database, u"update config set spclogin = 'loja' where empresa = 1"_s);
    DM->abre_empresa(1);
    {
        TCadCliForm f(0);
        EXPECT_TRUE(achar(f, u"bt_cep"_s)->isEnabled());
        EXPECT_TRUE(achar(f, u"bt_mapa"_s)->isEnabled());
        EXPECT_TRUE(achar(f, u"bt_buscacnpj"_s)->isEnabled());
        EXPECT_TRUE(achar(f, u"bt_spc"_s)->isVisibleTo(&f));
        // Visible and enabled are separate conditions: the login makes the button appear, while
        // the address and the namespace together make it live.
        EXPECT_FALSE(achar(f, u"bt_spc"_s)->isEnabled()) << "the bureau's namespace is still missing";
        EXPECT_TRUE(achar(f, u"bt_spc"_s)->toolTip().contains(u"[consultas] spc_namespace"_s));
    }
    ajusta(u"spc_namespace"_s, u"http://ns.exemplo/"_s);
    TCadCliForm f(0);
    EXPECT_TRUE(achar(f, u"bt_spc"_s)->isEnabled());
    // Once the address is there, the hint that named the setting must be gone.
    EXPECT_TRUE(achar(f, u"bt_cep"_s)->toolTip().isEmpty());
    TCadForneForm forne(0);
    TCadFuncForm func(0);
    // The casts give the two forms a common type for the list. Of the lookup buttons, postcode and
    // map are the ones checked in these editors.
    for (QWidget* e : {static_cast<QWidget*>(&forne), static_cast<QWidget*>(&func)}) {
        EXPECT_TRUE(achar(*e, u"bt_cep"_s)->isEnabled());
        EXPECT_TRUE(achar(*e, u"bt_mapa"_s)->isEnabled());
    }
}

// "Localizar CEP" in the three editors: the reply fills state, city (with the id of that state's
// city, not a namesake's), street and district, and the record saves them.
TEST_F(EditoresTest, PostcodeFillsTheAddressInEachEditor)
{
    HttpServidor srv(test_dir() + u"/cep-editores"_s, {QJsonObject{{"metodo", "POST"}, {"caminho", "/web_cep.php"},
                                                                  {"arquivo", resposta("cep_completo.xml")}, {"tipo", "text/xml"}}});
    ajusta(u"cep"_s, srv.endereco());
    // What differs between the editors. The uf text serves twice, as the name of the state box and
    // as the column in the query at the end; funcionarios calls it ESTADO.
    struct Caso
    {
        const char* tabela;
        const char* uf;
        std::function<std::unique_ptr<QWidget>()> abre;
        const char* nome;
    };
    const Caso casos[] = {
        {"clientes", "UF", [] { return std::make_unique<TCadCliForm>(0); }, "RAZAO"},
        {"fornecedores", "UF", [] { return std::make_unique<TCadForneForm>(0); }, "RAZAO"},
        {"funcionarios", "ESTADO", [] { return std::make_unique<TCadFuncForm>(0); }, "NOME"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tabela);
        auto f = c.abre();
        f->show();
        insere(*f, QString::fromLatin1(c.nome), u"Cadastro de Sergipe"_s);
        // Starts from another state, so the reply has to replace a choice and not just fill a
        // blank.
        escolhe(*f, QString::fromLatin1(c.uf), u"SP"_s);
        insere(*f, u"CEP"_s, u"49790-000"_s);
        // The reply has no house number, so the 12 typed here must still be there after the
        // lookup.
        insere(*f, u"NUMERO"_s, u"12"_s);
        achar<QPushButton>(*f, u"bt_cep"_s)->click();
        EXPECT_TRUE(caixas.texts().isEmpty()) << caixas.texts().join(u'|').toStdString();
        EXPECT_EQ(texto(*f, QString::fromLatin1(c.uf)), u"SE"_s);
        EXPECT_EQ(texto(*f, u"CIDADE"_s), u"São Domingos"_s);
        // The city's id is kept as the entry's data, and the same number must reach idcidade when
        // the record is saved.
        EXPECT_EQ(achar<QComboBox>(*f, u"CIDADE"_s)->currentData().toInt(), 2806800);
        EXPECT_EQ(texto(*f, u"ENDERECO"_s), u"Praça João Araújo"_s);
        EXPECT_EQ(texto(*f, u"BAIRRO"_s), u"Centro Histórico"_s);
        EXPECT_EQ(texto(*f, u"NUMERO"_s), u"12"_s);
        achar<QPushButton>(*f, u"bt_gravar"_s)->click();
        // There is no where clause: the query relies on the record just saved being the first row
        // of its table.
        const QVariantList salvo = linha(u"select %1, cidade, idcidade, endereco, bairro from %2"_s.arg(QString::fromLatin1(c.uf),
                                                                                                        QString::fromLatin1(c.tabela)));
        EXPECT_EQ(salvo, (QVariantList{u"SE"_s, u"São Domingos"_s, 2806800, u"Praça João Araújo"_s, u"Centro Histórico"_s}));
    }
}

// An empty postcode, an unknown one (a state alone is still taken), a reply that cannot be read
// and a server that never answers in time: each says so, and what was typed stays.
TEST_F(EditoresTest, PostcodeFailuresKeepWhatWasTyped)
{
    // The slow route waits 6, beyond both of these limits.
    http::define_espera(5, 2);
    // The second body breaks off right after "<uf>SE". The state has been read by then, yet the
    // box must keep SP, because an unreadable reply fills nothing.
    HttpServidor srv(test_dir() + u"/cep-falhas"_s,
                     {QJsonObject{{"metodo", "POST"}, {"caminho", "/so_uf/web_cep.php"}, {"arquivo", resposta("cep_so_uf.xml")}},
                      QJsonObject{{"metodo", "POST"}, {"caminho", "/lixo/web_cep.php"}, {"corpo", "<webservicecep><uf>SE"}},
                      QJsonObject{{"metodo", "POST"}, {"caminho", "/lento/web_cep.php"}, {"espera", 6},
                                  {"arquivo", resposta("cep_completo.xml")}}});
    // Any address will do here: it is needed for the button to be enabled when the form is built.
    // The loop then sets the one for each case.
    ajusta(u"cep"_s, srv.endereco());
    TCadCliForm f(0);
    f.show();
    escolhe(f, u"UF"_s, u"SP"_s);
    escolhe(f, u"CIDADE"_s, u"Campinas"_s);
    insere(f, u"ENDERECO"_s, u"Rua Digitada"_s);
    insere(f, u"BAIRRO"_s, u"Bairro Digitado"_s);

    // The lookup's address and postcode, the box expected, and the state the form must show
    // afterwards.
    struct Caso
    {
        const char* caminho;
        const char* cep;
        QString mensagem, titulo, uf;
    };
    // The cases share one form, so the order counts: the last one changes the state to AC, and the
    // earlier ones still expect SP. A missing or unknown postcode comes under "Atenção", a service
    // that fails under "ERRO".
    const Caso casos[] = {
        {"/so_uf", "  ", u"CEP nulo ou inválido."_s, u"Atenção"_s, u"SP"_s},
        {"/lixo", "49790-000", u"A resposta do serviço de consulta de CEP não pôde ser lida"_s, u"ERRO"_s, u"SP"_s},
        {"/lento", "49790-000", u"não respondeu a tempo"_s, u"ERRO"_s, u"SP"_s},
        {"/so_uf", "69900-000", u"CEP não encontrado"_s, u"Atenção"_s, u"AC"_s},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caminho);
        caixas.clear();
        ajusta(u"cep"_s, srv.endereco() + QString::fromLatin1(c.caminho));
        insere(f, u"CEP"_s, QString::fromLatin1(c.cep));
        achar<QPushButton>(f, u"bt_cep"_s)->click();
        // Asserted because the next lines read the first message.
        ASSERT_EQ(caixas.messages().size(), 1);
        EXPECT_TRUE(caixas.messages()[0].text.contains(c.mensagem)) << caixas.messages()[0].text.toStdString();
        EXPECT_EQ(caixas.messages()[0].title, c.titulo);
        EXPECT_EQ(texto(f, u"UF"_s), c.uf);
        // Street and district hold the typed text through the four cases, including the last one,
        // where the state is taken from the reply.
        EXPECT_EQ(texto(f, u"ENDERECO"_s), u"Rua Digitada"_s);
        EXPECT_EQ(texto(f, u"BAIRRO"_s), u"Bairro Digitado"_s);
        EXPECT_EQ(texto(f, u"CEP"_s), QString::fromLatin1(c.cep));
    }
    // Four clicks, three requests. The slow lookup counts, since its request arrived even though
    // the answer came too late.
    EXPECT_EQ(srv.pedidos().size(), 3) << "the empty postcode is not sent";
}

// "Visualizar Mapa" opens the map search on the address shown, encoded as one search text.
TEST_F(EditoresTest, MapOpensTheAddressShown)
{
    ajusta(u"mapa"_s, u"https://mapas.exemplo/busca?q="_s);
    // Declared before the form, so it is destroyed after it, and the replacement opener is in
    // place for the form's whole life.
    Navegador navegador;
    TCadFuncForm f(0);
    escolhe(f, u"ESTADO"_s, u"SP"_s);
    escolhe(f, u"CIDADE"_s, u"Campinas"_s);
    // The "&" and "#" would cut the search text short if they reached the address unescaped.
    insere(f, u"ENDERECO"_s, u"Rua Ação & Cia #3"_s);
    insere(f, u"CEP"_s, u"13000-000"_s);
    achar<QPushButton>(f, u"bt_mapa"_s)->click();
    ASSERT_EQ(navegador.abertos.size(), 1);
    const QUrl url(navegador.abertos.first());
    EXPECT_EQ(url.host(), u"mapas.exemplo"_s);
    // The number was left empty and is skipped without a separator; the other parts keep their
    // order and the comma at the end.
    EXPECT_EQ(QUrlQuery(url).queryItemValue(u"q"_s, QUrl::FullyDecoded), u"Campinas, SP, Rua Ação & Cia #3, 13000-000, "_s);
}

// "Buscar CNPJ": the captcha panel with the service's picture; "Localizar" without the captcha
// asks for it; a wrong captcha says so and changes nothing; the right one fills the firm's data.
TEST_F(EditoresTest, CnpjLookupFillsTheFirm)
{
    // A size unlike a usual label's, so the picture on the panel can be recognised below.
    QImage img(150, 50, QImage::Format_RGB32);
    img.fill(Qt::yellow);
    const QString png = test_dir() + u"/captcha-editor.png"_s;
    ASSERT_TRUE(img.save(png, "PNG"));
    QJsonObject captcha{{"metodo", "GET"}, {"caminho", "/captcha"}, {"arquivo", png}, {"tipo", "image/png"}, {"cookie", "s=1"}};
    // This server demands the cookie it set with its own captcha, so the lookup succeeds only
    // after a picture was fetched from it. The other one answers 400 to the lookup.
    HttpServidor certo(test_dir() + u"/cnpj-certo"_s,
                       {captcha, QJsonObject{{"metodo", "POST"}, {"caminho", "/consulta"}, {"arquivo", resposta("cnpj_empresa.xml")},
                                             {"exige_cookie", "s=1"}}},
                       {true, u"servidor"_s});
    HttpServidor errado(test_dir() + u"/cnpj-errado"_s,
                        {captcha, QJsonObject{{"metodo", "POST"}, {"caminho", "/consulta"}, {"status", 400},
                                              {"arquivo", resposta("cnpj_captcha_errado.xml")}}},
                        {true, u"servidor"_s});

    ajusta(u"cnpj"_s, certo.endereco(true));
    TCadCliForm f(0);
    f.show();
    // A marker: it must survive the wrong captcha and be replaced by the firm's name later.
    insere(f, u"RAZAO"_s, u"digitado"_s);
    // 11 digits make a CPF, which gets the message that the search is for CNPJ alone, and the
    // panel stays closed.
    insere(f, u"CNPJCPF"_s, u"123.456.789-09"_s);
    achar<QPushButton>(f, u"bt_buscacnpj"_s)->click();
    EXPECT_EQ(caixas.texts(), QStringList{u"A busca de dados na Receita Federal está disponível somente para CNPJ (14 dígitos)."_s});
    EXPECT_FALSE(achar(f, u"pn_captcha"_s)->isVisible());
    // 12 digits are neither a CPF nor a CNPJ, so a different message appears.
    insere(f, u"CNPJCPF"_s, u"11.222.333/0001"_s);
    caixas.clear();
    achar<QPushButton>(f, u"bt_buscacnpj"_s)->click();
    EXPECT_EQ(caixas.texts(), QStringList{u"Serviço de busca para CNPJ (14 digitos) ou CPF (11 digitos)."_s});
    // Both refusals are made in the form, before a picture is asked for.
    EXPECT_TRUE(certo.pedidos().isEmpty());

    // a wrong captcha
    ajusta(u"cnpj"_s, errado.endereco(true));
    insere(f, u"CNPJCPF"_s, u"11.222.333/0001-81"_s);
    caixas.clear();
    achar<QPushButton>(f, u"bt_buscacnpj"_s)->click();
    ASSERT_TRUE(achar(f, u"pn_captcha"_s)->isVisible());
    EXPECT_EQ(achar<QLabel>(f, u"img_captcha"_s)->pixmap().size(), QSize(150, 50));
    // The captcha box is still empty, so the form asks for the text instead of spending the
    // picture on a lookup.
    achar<QPushButton>(f, u"bt_localiza_cnpj"_s)->click();
    EXPECT_EQ(caixas.texts(), QStringList{u"É necessário digitar o captcha."_s});
    caixas.clear();
    // Sent as key presses, so the box treats them as typing; small letters show up as capitals.
    QTest::keyClicks(achar<QLineEdit>(f, u"ed_captcha"_s), u"x1y2"_s);
    EXPECT_EQ(texto(f, u"ed_captcha"_s), u"X1Y2"_s);
    achar<QPushButton>(f, u"bt_localiza_cnpj"_s)->click();
    EXPECT_EQ(caixas.texts(), QStringList{u"Os caracteres da imagem não foram preenchidos corretamente."_s});
    EXPECT_EQ(texto(f, u"RAZAO"_s), u"digitado"_s);
    // The panel stays open after a wrong captcha, so the user can try again.
    EXPECT_TRUE(achar(f, u"pn_captcha"_s)->isVisible());

    // a new picture from the right service, and the firm's data
    ajusta(u"cnpj"_s, certo.endereco(true));
    caixas.clear();
    // Stands for a click on the link inside the label. It fetches a new picture, this time from
    // the other server, whose cookie the lookup needs, and empties the box of the old text.
    Q_EMIT achar<QLabel>(f, u"lb_atualiza_captcha"_s)->linkActivated(u"captcha"_s);
    EXPECT_TRUE(texto(f, u"ed_captcha"_s).isEmpty());
    QTest::keyClicks(achar<QLineEdit>(f, u"ed_captcha"_s), u"ab12"_s);
    achar<QPushButton>(f, u"bt_localiza_cnpj"_s)->click();
    EXPECT_TRUE(caixas.texts().isEmpty()) << caixas.texts().join(u'|').toStdString();
    EXPECT_FALSE(achar(f, u"pn_captcha"_s)->isVisible());
    const QList<QJsonObject> p = certo.pedidos();
    // One picture and one lookup; the refused documents at the start added nothing.
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(QUrlQuery(p[1]["corpo"].toString()).queryItemValue(u"captcha"_s), u"AB12"_s);
    EXPECT_EQ(QUrlQuery(p[1]["corpo"].toString()).queryItemValue(u"cnpj"_s), u"11222333000181"_s);

    achar<QPushButton>(f, u"bt_gravar"_s)->click();
    // The row is compared as a whole. The kind is saved as J, the CNPJ with the punctuation typed
    // in the form, and the postcode as the reply wrote it.
    EXPECT_EQ(linha(u"select tipo, pjur_datafundacao, razao, fantasia, endereco, numero, complemento, bairro, uf, cep,"
                    u" pjur_atieconomica, cnpjcpf from clientes"_s),
              (QVariantList{u"J"_s, QDate(2009, 2, 3), u"COMÉRCIO DE PEÇAS SÃO JOÃO LTDA"_s, u"PEÇAS SÃO JOÃO"_s, u"AV BRASIL"_s,
                            u"1500"_s, u"SALA 2"_s, u"JARDIM AMÉRICA"_s, u"GO"_s, u"74.000-100"_s,
                            u"45.30-7-03 - Comércio a varejo de peças e acessórios novos para veículos automotores"_s,
                            u"11.222.333/0001-81"_s}));
}

// A reply's values go into the boxes only as the boxes take them: a state not in the list is left
// out, a date that is none leaves the stored founding date, a name longer than its box is cut; one
// box names each after the filling.
TEST_F(EditoresTest, ACnpjReplyFillsOnlyWhatTheBoxesTake)
{
    QImage img(150, 50, QImage::Format_RGB32);
    img.fill(Qt::yellow);
    const QString png = test_dir() + u"/captcha-hostil.png"_s;
    ASSERT_TRUE(img.save(png, "PNG"));
    // Ten characters more than the 150 that the name box takes.
    const QString razao = u"R"_s.repeated(160);
    // The CNPJ in the reply matches the one typed, so the reply is accepted and its values are
    // judged one by one. The district is a good value among bad ones and must still be filled.
    HttpServidor srv(test_dir() + u"/cnpj-hostil"_s,
                     {QJsonObject{{"metodo", "GET"}, {"caminho", "/captcha"}, {"arquivo", png}, {"tipo", "image/png"}},
                      QJsonObject{{"metodo", "POST"}, {"caminho", "/consulta"}, {"tipo", "text/xml"},
                                  {"corpo", u"<cnpj><CNPJ>11222333000181</CNPJ><RazaoSocial>%1</RazaoSocial><Abertura>2020-02-31</Abertura>"
                                            "<UF>XX</UF><Bairro>CENTRO</Bairro></cnpj>"_s.arg(razao)}}},
                     {true, u"servidor"_s});
    ajusta(u"cnpj"_s, srv.endereco(true));
    TCadCliForm f(0);
    f.show();
    // State and founding date get values beforehand, to show that a rejected value leaves the box
    // as it was and doesn't clear it.
    escolhe(f, u"UF"_s, u"SP"_s);
    achar<ui::DateEdit>(f, u"PJUR_DATAFUNDACAO"_s)->setDate(QDate(2001, 5, 4));
    insere(f, u"CNPJCPF"_s, u"11.222.333/0001-81"_s);
    achar<QPushButton>(f, u"bt_buscacnpj"_s)->click();
    QTest::keyClicks(achar<QLineEdit>(f, u"ed_captcha"_s), u"ab12"_s);
    achar<QPushButton>(f, u"bt_localiza_cnpj"_s)->click();
    // A single box lists the reservations, a line for each: date, name, state. The name is quoted
    // as it was kept, 160 characters cut to the first 150.
    EXPECT_EQ(caixas.texts(),
              QStringList{u"A consulta preencheu os campos, com estas ressalvas:\n"
                          "A data de abertura \"2020-02-31\" da resposta não é uma data válida: não foi preenchida.\n"
                          "Razão Social / Nome: cortado em 150 caracteres (\"%1\").\n"
                          "UF \"XX\" da resposta não é uma UF válida: não foi preenchida."_s.arg(razao.left(150))});
    EXPECT_EQ(texto(f, u"UF"_s), u"SP"_s);
    EXPECT_EQ(achar<ui::DateEdit>(f, u"PJUR_DATAFUNDACAO"_s)->date(), QDate(2001, 5, 4));
    EXPECT_EQ(texto(f, u"RAZAO"_s), razao.left(150));
    EXPECT_EQ(texto(f, u"BAIRRO"_s), u"CENTRO"_s);
}

// "SPC (CDL)": the company's bureau account, the client's kind and document as shown; the answer
// in its box, nothing stored.
TEST_F(EditoresTest, CreditBureauAnswersInItsBoxes)
{
    const QString caminho = u"/spc/remoting/ws/consulta/consultaWebService"_s;
    // The routes ask for this login and password, so the answers below come just when the form
    // used the account from the company's row.
    QJsonArray rotas;
    for (const char* caso : {"spc_com_restricao.xml", "spc_sem_restricao.xml"})
        rotas << QJsonObject{{"metodo", "POST"}, {"caminho", u"/%1"_s.arg(QString::fromLatin1(caso)) + caminho},
                             {"arquivo", resposta(caso)}, {"usuario", "loja"}, {"senha", "segredo"}};
    HttpServidor srv(test_dir() + u"/spc-editor"_s, rotas, {true, u"servidor"_s});
    db::execute(DM->Database, u"update config set spclogin = 'loja', spcsenha = 'segredo', spccod = '77' where empresa = 1"_s);
    // Opens the company again after the update, so that the new account is the one in use.
    DM->abre_empresa(1);
    ajusta(u"spc_namespace"_s, u"http://teste.zeltra.invalid/consulta/"_s);

    // Where the answer comes from, the client's kind and document, and the box expected: text,
    // title and icon.
    struct Caso
    {
        const char* caminho;
        const char* tipo;
        QString documento;
        ui::Message caixa;
    };
    const Caso casos[] = {
        {"/spc_com_restricao.xml", "F", u"123.456.789-09"_s, {u"Existem restrições neste CPF/CNPJ."_s, u"** RESTRIÇÕES **"_s, ui::Icon::Warning}},
        {"/spc_sem_restricao.xml", "J", u"11.222.333/0001-81"_s, {u"Não foi encontrado restrições neste CPF/CNPJ."_s, u"OK"_s, ui::Icon::Information}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caminho);
        caixas.clear();
        ajusta(u"spc"_s, srv.endereco(true) + QString::fromLatin1(c.caminho));
        // A new form per case, built after the address was set, with the kind and document chosen
        // but never saved.
        TCadCliForm f(0);
        escolhe(f, u"TIPO"_s, QString::fromLatin1(c.tipo));
        insere(f, u"CNPJCPF"_s, c.documento);
        achar<QPushButton>(f, u"bt_spc"_s)->click();
        ASSERT_EQ(caixas.messages().size(), 1);
        EXPECT_EQ(caixas.messages()[0].text, c.caixa.text);
        EXPECT_EQ(caixas.messages()[0].title, c.caixa.title);
        EXPECT_EQ(caixas.messages()[0].icon, c.caixa.icon);
        // The last request belongs to this case, as the server serves both. Its body is kept one
        // character per byte, so it goes through Latin-1 back to UTF-8.
        const QString corpo = QString::fromUtf8(srv.pedidos().last()["corpo"].toString().toLatin1());
        // The document goes out with its punctuation, just as the box shows it, unlike the CNPJ
        // lookup, which sends bare digits.
        EXPECT_TRUE(corpo.contains(u"<codigo-produto>77</codigo-produto><tipo-consumidor>%1</tipo-consumidor>"
                                   u"<documento-consumidor>%2</documento-consumidor>"_s.arg(QString::fromLatin1(c.tipo), c.documento)))
            << corpo.toStdString();
    }
    // The lookup worked from the boxes alone: no client was stored along the way.
    EXPECT_EQ(linha(u"select count(*) from clientes"_s), QVariantList{0});
}
