/*
 * Runs the postcode, map, CNPJ and credit-bureau lookups and checks both what they send and what
 * they make of the answers. A network test starts an HttpServidor with a list of routes, writes
 * its address into config.ini through ajusta, calls the lookup, then compares the returned struct
 * with the requests the server recorded. The reply readers and the text builders are called
 * directly, with no server. The HTTP settings and the program folder outlive a single test, so the
 * fixture sets them before the body runs and puts them back afterwards.
 */
#include "core/programa.h"
#include "platform/http/Http.h"
#include "platform/ini/IniFile.h"
#include "registries/consultas/consultas.h"
#include "tests/support/DbFixture.h"
#include "tests/support/HttpServidor.h"
#include "tests/support/Pastas.h"

#include <QBuffer>
#include <QImage>
#include <QUrl>
#include <QUrlQuery>
#include <QXmlStreamReader>

using namespace consultas;
using namespace Qt::StringLiterals;

namespace {

// The path starts at pasta_fonte(), not at the test's own folder, which SetUp empties; the
// recordings are served from where they are and never copied.
QString resposta(const char* nome)
{
    return pasta_fonte() + QStringLiteral("/tests/registries/consultas/respostas/") + QString::fromLatin1(nome);
}

// Describes one canned answer as the JSON object HttpServidor takes. The body is named by its path
// instead of being loaded, so a recording's iso-8859-1 bytes never pass through a QString here.
QJsonObject rota(const QString& metodo, const QString& caminho, const QString& arquivo, int status = 200,
                 const QString& tipo = u"text/xml"_s)
{
    return {{"metodo", metodo}, {"caminho", caminho}, {"arquivo", arquivo}, {"status", status}, {"tipo", tipo}};
}

// The same description with the body given inline. The type is fixed to text/xml even for HTML or
// empty bodies, so a lookup that rejects them does so with a reply announced as XML.
QJsonObject rotaTexto(const QString& metodo, const QString& caminho, const QString& corpo, int status = 200)
{
    return {{"metodo", metodo}, {"caminho", caminho}, {"corpo", corpo}, {"status", status}, {"tipo", "text/xml"}};
}

// Splits a form body into decoded fields. The split comes before the decoding, so an escaped "&"
// stays inside its value: "cep=1%262&formato=xml" gives cep "1&2" and formato "xml". When a key is
// repeated, the later value replaces the earlier one.
QMap<QString, QString> campos(const QString& formulario)
{
    QMap<QString, QString> r;
    for (const auto& [k, v] : QUrlQuery(formulario).queryItems(QUrl::FullyDecoded))
        r.insert(k, v);
    return r;
}

// The expected Authorization value. The pair is turned into UTF-8 before base64, which matters for
// a password such as "s3nhá", where "á" is two bytes and not one.
QString basic(const QString& usuario, const QString& senha)
{
    return u"Basic "_s + QString::fromLatin1((usuario + u':' + senha).toUtf8().toBase64());
}

// The services' addresses in this test's config.ini; the test CA trusted.
class ConsultasTest : public ::testing::Test
{
protected:
    // Prepares a folder named after the running test and makes it the program folder. This must
    // come before any ajusta, which writes to the config.ini that arquivo_programa finds.
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        pasta_ = test_dir() + u'/' + QString::fromLatin1(info->name());
        // Clears what an earlier run left behind; a config.ini from then would give addresses to a
        // test that expects none.
        QDir(pasta_).removeRecursively();
        QDir().mkpath(pasta_);
        define_pasta_programa(pasta_);
        http::define_autoridades(SmtpServidor::certificados() + u"/ca.pem"_s);
        http::define_espera(10, 20);
    }
    // Puts back the values other tests in the same process expect. The size limit is restored here
    // although SetUp doesn't touch it, because PostcodeFailuresEndInAMessage lowers it.
    void TearDown() override
    {
        define_pasta_programa(QString());
        http::define_autoridades(QString());
        http::define_espera(15, 30);
        http::define_limite(5 * 1024 * 1024);
    }
    // Writes one key of the [consultas] section. Tests call it again between two lookups to send
    // the next one elsewhere, which relies on the address being read at the time of the lookup.
    void ajusta(const QString& chave, const QString& valor)
    {
        ini::IniFile::setValue(arquivo_programa(u"config.ini"_s), u"consultas"_s, chave, valor);
    }
    // A subfolder of the test's folder. Tests with two servers give them different names, so that
    // their files don't mix.
    QString pasta(const QString& nome) const { return pasta_ + u'/' + nome; }

    QString pasta_;
};

} // namespace

// The recorded postcode replies, iso-8859-1 with accents: what each fills and whether the
// postcode counts as found; and what was posted, with the headers the service expects.
TEST_F(ConsultasTest, PostcodeRepliesFillWhatTheyCarry)
{
    // One recording and the values expected from it; an empty QString means the field must stay
    // empty.
    struct Caso
    {
        const char* arquivo;
        bool encontrado;
        QString cidade, uf, endereco, bairro;
    };
    const Caso casos[] = {
        {"cep_completo.xml", true, u"São Domingos"_s, u"SE"_s, u"Praça João Araújo"_s, u"Centro Histórico"_s},
        // no street type: the street follows a blank, as the service's two parts are joined
        {"cep_sem_tipo.xml", true, u"Bom Jesus"_s, u"PB"_s, u" Getúlio Vargas"_s, QString()},
        // a state without a city: the state is taken, the postcode is not found
        {"cep_so_uf.xml", false, QString(), u"AC"_s, QString(), QString()},
        {"cep_nao_encontrado.xml", false, QString(), QString(), QString(), QString()},
    };
    // The recording's name becomes the first part of the path, as in
    // "/cep_completo.xml/web_cep.php". One server can so answer the four cases, and the lookup has
    // to add "web_cep.php" to the address by itself.
    QJsonArray rotas;
    for (const Caso& c : casos)
        rotas << rota(u"POST"_s, u"/%1/web_cep.php"_s.arg(QString::fromLatin1(c.arquivo)), resposta(c.arquivo));
    HttpServidor srv(pasta(u"srv"_s), rotas);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.arquivo);
        // This address ends in a slash, while PostcodeIsSentEncoded sets one without. Both must
        // lead to the same kind of path, with a single slash before "web_cep.php".
        ajusta(u"cep"_s, srv.endereco() + u'/' + QString::fromLatin1(c.arquivo) + u'/');
        const Cep r = consulta_cep(u"49.790-000"_s);
        EXPECT_EQ(r.erro, QString());
        EXPECT_EQ(r.encontrado, c.encontrado);
        EXPECT_EQ(r.cidade, c.cidade);
        EXPECT_EQ(r.uf, c.uf);
        EXPECT_EQ(r.endereco, c.endereco);
        EXPECT_EQ(r.bairro, c.bairro);
    }
    const QList<QJsonObject> pedidos = srv.pedidos();
    // Stops the test here when the count is wrong, as first() on an empty list is not allowed.
    ASSERT_EQ(pedidos.size(), 4);
    const QJsonObject p = pedidos.first();
    EXPECT_EQ(p["metodo"].toString(), u"POST"_s);
    // Header names are looked up in lower case, the form in which the server's record keeps them.
    EXPECT_EQ(p["cabecalhos"]["user-agent"].toString(), u"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV2"_s);
    EXPECT_EQ(p["cabecalhos"]["accept"].toString(), u"text/html, */*"_s);
    // Compares the raw body, so the order of the two fields and the untouched punctuation of the
    // postcode are fixed too.
    EXPECT_EQ(p["corpo"].toString(), u"cep=49.790-000&formato=xml"_s);
}

// A postcode typed with characters that mean something in a form travels as one value.
TEST_F(ConsultasTest, PostcodeIsSentEncoded)
{
    HttpServidor srv(pasta(u"srv"_s), {rota(u"POST"_s, u"/web_cep.php"_s, resposta("cep_nao_encontrado.xml"))});
    ajusta(u"cep"_s, srv.endereco());
    consulta_cep(u"49790&formato=json"_s);
    ASSERT_EQ(srv.pedidos().size(), 1);
    const auto f = campos(srv.pedidos().first()["corpo"].toString());
    // This is the comparison that catches an unescaped value. Sent raw, the body would be
    // "cep=49790&formato=json&formato=xml": cep would read "49790", while formato would still read
    // "xml" because campos keeps the later one.
    EXPECT_EQ(f.value(u"cep"_s), u"49790&formato=json"_s);
    EXPECT_EQ(f.value(u"formato"_s), u"xml"_s);
}

// Three blanks count as empty. The route would answer with a complete address, so the empty
// request list shows that the refusal came before the network and not from the server.
TEST_F(ConsultasTest, EmptyPostcodeIsRefusedBeforeAnythingIsSent)
{
    HttpServidor srv(pasta(u"srv"_s), {rota(u"POST"_s, u"/web_cep.php"_s, resposta("cep_completo.xml"))});
    ajusta(u"cep"_s, srv.endereco());
    const Cep r = consulta_cep(u"   "_s);
    EXPECT_EQ(r.erro, u"CEP nulo ou inválido."_s);
    EXPECT_TRUE(srv.pedidos().isEmpty());
}

// No server, a server that answers too late, a reply that is not XML, a server error: each ends
// in a message that says so, and nothing to fill in.
TEST_F(ConsultasTest, PostcodeFailuresEndInAMessage)
{
    // The slow route holds its answer for 6, longer than either of these waits, so the lookup
    // gives up first.
    http::define_espera(5, 2);
    // The HTML body leaves its <br> open, so it isn't well-formed XML despite the type it is sent
    // with. The empty body must end in the same message as the HTML one.
    HttpServidor srv(pasta(u"srv"_s), {QJsonObject{{"metodo", "POST"}, {"caminho", "/lento/web_cep.php"}, {"espera", 6},
                                                   {"arquivo", resposta("cep_completo.xml")}},
                                       rotaTexto(u"POST"_s, u"/html/web_cep.php"_s, u"<html><body>Erro interno<br></body>"_s),
                                       rotaTexto(u"POST"_s, u"/vazio/web_cep.php"_s, QString()),
                                       rotaTexto(u"POST"_s, u"/erro/web_cep.php"_s, u"falha"_s, 500),
                                       rotaTexto(u"POST"_s, u"/enorme/web_cep.php"_s, QString(300 * 1024, u'x'))});
    // The large body is 300 * 1024 = 307200 bytes against a limit of 262144. The message gives the
    // limit back as 256 KB.
    http::define_limite(256 * 1024);
    // The address to configure and a part of the expected message. Most cases compare a part
    // because the full text can carry details such as the host and port, which change from run to
    // run.
    struct Caso
    {
        QString endereco;
        QString mensagem;
    };
    // The first address names a loopback port with no listener, so the connection itself fails;
    // the other cases do reach the server.
    const Caso casos[] = {
        {u"http://127.0.0.1:%1"_s.arg(SmtpServidor::portaFechada()), u"Não foi possível conectar ao serviço de consulta de CEP"_s},
        {srv.endereco() + u"/lento"_s, u"não respondeu a tempo"_s},
        {srv.endereco() + u"/html"_s, u"A resposta do serviço de consulta de CEP não pôde ser lida"_s},
        {srv.endereco() + u"/vazio"_s, u"A resposta do serviço de consulta de CEP não pôde ser lida"_s},
        {srv.endereco() + u"/erro"_s, u"respondeu com erro (HTTP 500)"_s},
        {srv.endereco() + u"/enorme"_s, u"A resposta do serviço de consulta de CEP (127.0.0.1:%1) passou do tamanho aceito (256 KB)."_s.arg(srv.porta())},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.endereco.toStdString());
        ajusta(u"cep"_s, c.endereco);
        const Cep r = consulta_cep(u"49790-000"_s);
        // The message is printed on failure, since contains() alone would report just false.
        EXPECT_TRUE(r.erro.contains(c.mensagem)) << r.erro.toStdString();
        EXPECT_FALSE(r.encontrado);
        // An error must leave the address fields empty, so that a caller copying them can't bring
        // in part of a failed reply.
        EXPECT_TRUE(r.cidade.isEmpty() && r.uf.isEmpty() && r.endereco.isEmpty() && r.bairro.isEmpty());
    }
}

// Over HTTPS the server's certificate must verify: the test CA's certificate for localhost is
// taken; one made out to another host name is refused before anything is sent.
TEST_F(ConsultasTest, HttpsCertificateIsVerified)
{
    // Both servers get the same routes and differ in their certificate, so a different outcome can
    // be put down to the certificate alone.
    const QJsonArray rotas{rota(u"POST"_s, u"/web_cep.php"_s, resposta("cep_completo.xml"))};
    // The last argument turns on TLS and picks the certificate by name: "servidor" is the one that
    // must be accepted, "outro" the one made out to another host.
    HttpServidor bom(pasta(u"bom"_s), rotas, {true, u"servidor"_s});
    ajusta(u"cep"_s, bom.endereco(true));
    EXPECT_EQ(consulta_cep(u"49790-000"_s).cidade, u"São Domingos"_s);

    HttpServidor outro(pasta(u"outro"_s), rotas, {true, u"outro"_s});
    ajusta(u"cep"_s, outro.endereco(true));
    const Cep r = consulta_cep(u"49790-000"_s);
    EXPECT_TRUE(r.erro.startsWith(u"O certificado do serviço de consulta de CEP"_s)) << r.erro.toStdString();
    EXPECT_TRUE(r.cidade.isEmpty());
    // The refusal has to come during the handshake: the postcode must not have reached the server.
    EXPECT_TRUE(outro.pedidos().isEmpty());

    // and a certificate no trusted authority signed
    http::define_autoridades(QString());
    // The setting still points at the other server. Without going back to the good one, the host
    // name mismatch would cause the refusal and the missing authority would go untested.
    ajusta(u"cep"_s, bom.endereco(true));
    EXPECT_TRUE(consulta_cep(u"49790-000"_s).erro.contains(u"certificado"_s));
}

// The map search: the parts that are filled, each followed by ", "; the text percent-encoded so
// that "#" and "&" stay part of the search; the HTTP scheme when the setting names none.
TEST(Mapa, SearchTextAndAddress)
{
    // The parts go in as city, state, street, number and postcode. An empty part leaves no
    // separator behind, so two filled parts give just "Aracaju, SE, ".
    EXPECT_EQ(texto_mapa(u"Aracaju"_s, u"SE"_s, QString(), QString(), QString()), u"Aracaju, SE, "_s);
    EXPECT_EQ(texto_mapa(u"Aracaju"_s, u"SE"_s, u"Rua A"_s, u"10"_s, u"49000-000"_s), u"Aracaju, SE, Rua A, 10, 49000-000, "_s);
    EXPECT_EQ(texto_mapa(QString(), QString(), QString(), QString(), QString()), QString());

    // The text holds accents, blanks, "&", "#" and "/", with the postcode left empty.
    const QString texto = texto_mapa(u"São Paulo"_s, u"SP"_s, u"Rua Ação & Cia #2"_s, u"5/7"_s, QString());
    const QString url = endereco_mapa(u"maps.exemplo.com.br/busca?q="_s, texto);
    EXPECT_TRUE(url.startsWith(u"http://maps.exemplo.com.br/busca?q="_s));
    // A bare "#" would start the fragment, and the rest of the address would not be sent to the
    // map service.
    EXPECT_FALSE(url.contains(u'#'));
    // Looks from "q=" onwards, because an "&" there would end the search text and begin another
    // parameter.
    EXPECT_FALSE(url.mid(url.indexOf(u"q=")).contains(u'&'));
    // Decoding must give back the same text, down to the blank after the last comma.
    EXPECT_EQ(QUrlQuery(QUrl(url)).queryItemValue(u"q"_s, QUrl::FullyDecoded), texto);
    EXPECT_TRUE(endereco_mapa(u"https://m.exemplo/?q="_s, u"x"_s).startsWith(u"https://m.exemplo/?q=x"_s));
}

// The kind follows from the number of digits once punctuation and blanks are set aside: 14 make a
// CNPJ and 11 a CPF. "1122233300018" has 13, so it is neither, and so is the empty text.
TEST(Cnpj, DocumentKinds)
{
    struct Caso
    {
        const char* texto;
        Documento tipo;
    };
    const Caso casos[] = {{"11.222.333/0001-81", Documento::Cnpj}, {"11222333000181", Documento::Cnpj},
                          {"123.456.789-09", Documento::Cpf},      {" 123 456 789 09 ", Documento::Cpf},
                          {"1122233300018", Documento::Invalido},  {"", Documento::Invalido}};
    for (const Caso& c : casos)
        EXPECT_EQ(tipo_documento(QString::fromLatin1(c.texto)), c.tipo) << c.texto;
}

// The captcha picture, then the firm's data in the same session (the service's cookie goes back);
// blanks made single, the date read; a wrong captcha gives the service's own message.
TEST_F(ConsultasTest, CnpjLookupWithCaptcha)
{
    // The picture is drawn here with a size of its own, so that the image received can be
    // recognised as this one.
    QImage img(120, 40, QImage::Format_RGB32);
    img.fill(Qt::white);
    const QString png = pasta(u"captcha.png"_s);
    ASSERT_TRUE(img.save(png, "PNG"));
    QJsonObject captcha = rota(u"GET"_s, u"/captcha"_s, png, 200, u"image/png"_s);
    // Path=/ makes the cookie valid for /consulta as well as for /captcha, where it is set.
    captcha["cookie"] = "sessao=abc123; Path=/";
    QJsonObject consulta = rota(u"POST"_s, u"/consulta"_s, resposta("cnpj_empresa.xml"));
    // Just the name and value: a client sends that pair back without the Path attribute.
    consulta["exige_cookie"] = "sessao=abc123";
    HttpServidor srv(pasta(u"srv"_s), {captcha, consulta}, {true, u"servidor"_s});
    ajusta(u"cnpj"_s, srv.endereco(true));

    // One session object serves both calls, because it carries the cookie from the captcha to the
    // lookup. A fresh object for the second call would have no cookie to show, and the route
    // demands it.
    SessaoCnpj s;
    const SessaoCnpj::Captcha c = s.captcha(u"11.222.333/0001-81"_s);
    ASSERT_EQ(c.erro, QString());
    QImage lida;
    // Decodes the bytes again, so a picture damaged on the way fails here and not in some later
    // display.
    EXPECT_TRUE(lida.loadFromData(c.png, "PNG"));
    EXPECT_EQ(lida.size(), QSize(120, 40));

    const ResultadoCnpj r = s.consulta(u"11.222.333/0001-81"_s, u"AB12C"_s);
    ASSERT_EQ(r.erro, QString());
    ASSERT_TRUE(r.encontrado);
    EXPECT_EQ(r.dados.razao, u"COMÉRCIO DE PEÇAS SÃO JOÃO LTDA"_s);
    EXPECT_EQ(r.dados.fantasia, u"PEÇAS SÃO JOÃO"_s);
    // Day 3 and month 2 differ, so a date read with the two swapped would not pass.
    EXPECT_EQ(r.dados.abertura, QDate(2009, 2, 3));
    EXPECT_EQ(r.dados.endereco, u"AV BRASIL"_s);
    EXPECT_EQ(r.dados.numero, u"1500"_s);
    EXPECT_EQ(r.dados.complemento, u"SALA 2"_s);
    EXPECT_EQ(r.dados.bairro, u"JARDIM AMÉRICA"_s);
    EXPECT_EQ(r.dados.uf, u"GO"_s);
    EXPECT_EQ(r.dados.cep, u"74.000-100"_s);
    EXPECT_TRUE(r.dados.atividade.startsWith(u"45.30-7-03 - Comércio a varejo"_s));

    // The captcha request carries the CNPJ in its query and the lookup carries it in a form. In
    // both, "11.222.333/0001-81" is reduced to its 14 digits.
    const QList<QJsonObject> p = srv.pedidos();
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(p[0]["consulta"].toString(), u"cnpj=11222333000181"_s);
    const auto f = campos(p[1]["corpo"].toString());
    EXPECT_EQ(f.value(u"cnpj"_s), u"11222333000181"_s);
    EXPECT_EQ(f.value(u"captcha"_s), u"AB12C"_s);
}

// Three outcomes from one server, selected by the first part of the path: a refusal with the
// service's own text, a readable reply with no firm in it, and a page where the picture should be.
TEST_F(ConsultasTest, CnpjRefusalsAndBadCaptchaReplies)
{
    HttpServidor srv(pasta(u"srv"_s),
                     {rota(u"POST"_s, u"/errado/consulta"_s, resposta("cnpj_captcha_errado.xml"), 400),
                      rotaTexto(u"GET"_s, u"/html/captcha"_s, u"<html>manutenção</html>"_s),
                      rotaTexto(u"POST"_s, u"/nada/consulta"_s, u"<cnpj><RazaoSocial/></cnpj>"_s)},
                     {true, u"servidor"_s});
    SessaoCnpj s;
    ajusta(u"cnpj"_s, srv.endereco(true) + u"/errado"_s);
    ResultadoCnpj r = s.consulta(u"11222333000181"_s, u"XXXX"_s);
    // The status is 400, yet the text comes from the reply's body and no HTTP number is shown.
    EXPECT_EQ(r.erro, u"Os caracteres da imagem não foram preenchidos corretamente."_s);
    EXPECT_FALSE(r.encontrado);

    ajusta(u"cnpj"_s, srv.endereco(true) + u"/nada"_s);
    r = s.consulta(u"11222333000181"_s, u"XXXX"_s);
    // An empty RazaoSocial is not an error: erro stays empty and encontrado alone says that there
    // is no firm.
    EXPECT_EQ(r.erro, QString());
    EXPECT_FALSE(r.encontrado);

    ajusta(u"cnpj"_s, srv.endereco(true) + u"/html"_s);
    const SessaoCnpj::Captcha c = s.captcha(u"11222333000181"_s);
    EXPECT_EQ(c.erro, u"O serviço de consulta de CNPJ não enviou a imagem do captcha."_s);
    // The page's bytes must not be handed over as a picture, even though the server answered with
    // status 200.
    EXPECT_TRUE(c.png.isEmpty());
}

// Replies that would put in a box what the service did not mean: a UTF-8 declaration over Latin-1
// bytes, a state in lower case, control characters in a street, two cities, another firm's CNPJ,
// a date or postcode that is none, a refusal a page long.
TEST(Respostas, AReplyFillsOnlyWhatItMeans)
{
    // In Latin-1 \xe3 is "ã", but followed by "o" it is not valid UTF-8, so the declared encoding
    // can't be right and the bytes are read as Latin-1. The literal is split after \xe7 because a
    // hex escape takes in all the hex digits that follow, and the "a" would become part of it.
    const Cep c = le_resposta_cep(QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><webservicecep><uf>sp</uf>"
                                             "<cidade>S\xe3o Paulo</cidade><cidade>Outra</cidade><tipo_logradouro>Pra\xe7" "a</tipo_logradouro>"
                                             "<logradouro>Jo\xe3o\r\nAra\xfajo\tFim</logradouro><bairro>S\xe9</bairro></webservicecep>"));
    EXPECT_EQ(c.erro, QString());
    // With two cities in the reply, the first is kept.
    EXPECT_EQ(c.cidade, u"São Paulo"_s);
    EXPECT_EQ(c.uf, u"SP"_s);
    // The line break and the tab each end up as one blank, and the street type is put in front:
    // "Praça" + "João Araújo Fim".
    EXPECT_EQ(c.endereco, u"Praça João Araújo Fim"_s);
    EXPECT_EQ(c.bairro, u"Sé"_s);
    // the same declaration over real UTF-8 stays UTF-8
    EXPECT_EQ(le_resposta_cep("<?xml version=\"1.0\" encoding=\"utf-8\"?><r><uf>SP</uf><cidade>São Paulo</cidade></r>").cidade,
              u"São Paulo"_s);

    // One reply with several oddities: a line break in the name, 31 February as the founding date,
    // a state in lower case and letters in the postcode.
    const QByteArray firma = "<cnpj><CNPJ>11.222.333/0001-81</CNPJ><RazaoSocial>FIRMA\nLTDA</RazaoSocial><Abertura>31/02/2020</Abertura>"
                             "<UF>go</UF><CEP>ABC-123</CEP></cnpj>";
    // The second argument is the CNPJ that was asked for. It comes as bare digits while the reply
    // has punctuation, so the two are compared without it.
    ResultadoCnpj r = le_resposta_cnpj(firma, u"11222333000181"_s);
    EXPECT_EQ(r.erro, QString());
    EXPECT_EQ(r.dados.razao, u"FIRMA LTDA"_s);
    EXPECT_FALSE(r.dados.abertura.isValid());
    EXPECT_EQ(r.dados.uf, u"GO"_s);
    EXPECT_EQ(r.dados.cep, QString());
    // A dropped value is reported, not lost in silence: one notice for each, the date before the
    // postcode, quoting what the reply held.
    EXPECT_EQ(r.avisos, (QStringList{u"A data de abertura \"31/02/2020\" da resposta não é uma data válida: não foi preenchida."_s,
                                     u"O CEP \"ABC-123\" da resposta não é um CEP: não foi preenchido."_s}));

    // The same reply, asked for under another CNPJ, is refused as a whole; not even the valid name
    // gets through.
    r = le_resposta_cnpj(firma, u"99.888.777/0001-66"_s);
    EXPECT_EQ(r.erro, u"A resposta do serviço de consulta de CNPJ é de outro CNPJ (11.222.333/0001-81): nada foi preenchido."_s);
    EXPECT_FALSE(r.encontrado);
    EXPECT_TRUE(r.dados.razao.isEmpty());

    // "Falha " is 6 characters, 200 times makes 1200. The message is cut to 300 and gets an
    // ellipsis, hence 301. No CNPJ is passed this time.
    r = le_resposta_cnpj("<erro>" + QByteArray("Falha ").repeated(200) + "</erro>");
    EXPECT_EQ(r.erro.size(), 301);
    EXPECT_TRUE(r.erro.endsWith(u'…'));
}

// The SOAP request: one line, the three values in order, each escaped so that a value holding
// markup stays a value.
TEST(Credito, RequestBodyEscapesItsValues)
{
    // The namespace lands in an attribute, so its "&" and quotes need escaping as well. The
    // document has blanks at both ends, which must be gone in the values read below.
    const QByteArray corpo = corpo_consulta_credito(u"http://ns.exemplo/?a=1&b=\"2\""_s, u"12<34>"_s, u"F"_s,
                                                    u"  123.456.789-09 & <x/>  "_s);
    EXPECT_FALSE(corpo.contains('\n'));
    EXPECT_FALSE(corpo.contains("> <"));
    EXPECT_TRUE(corpo.startsWith("<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\""));
    EXPECT_TRUE(corpo.contains("<soapenv:Header/><soapenv:Body><web:filtro><codigo-produto>"));
    // Reading the request back with an XML parser undoes the escaping, so the values can be
    // compared with the ones passed in.
    QXmlStreamReader x(corpo);
    QStringList nomes, valores;
    QString espaco;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"filtro")
            espaco = x.namespaceUri().toString();
        // The three value elements are the ones with a hyphen in their name; Envelope, Header,
        // Body and filtro have none.
        if (x.isStartElement() && x.name().contains(u'-')) {
            nomes << x.name().toString();
            // readElementText() raises an error on a child element. Had "<x/>" gone out unescaped,
            // the reader would stop there and the check after the loop would fail.
            valores << x.readElementText();
        }
    }
    ASSERT_FALSE(x.hasError()) << x.errorString().toStdString();
    EXPECT_EQ(espaco, u"http://ns.exemplo/?a=1&b=\"2\""_s);
    EXPECT_EQ(nomes, (QStringList{u"codigo-produto"_s, u"tipo-consumidor"_s, u"documento-consumidor"_s}));
    EXPECT_EQ(valores, (QStringList{u"12<34>"_s, u"F"_s, u"123.456.789-09 & <x/>"_s}));
}

// The bureau over HTTPS with basic authentication: the recorded replies with and without
// restriction, the document sent as stored, a refused password, a SOAP fault.
TEST_F(ConsultasTest, CreditBureauReplies)
{
    // The path the lookup adds to the configured address, so the routes put their own first part
    // in front of it.
    const QString caminho = u"/spc/remoting/ws/consulta/consultaWebService"_s;
    QJsonArray rotas;
    for (const char* caso : {"spc_com_restricao.xml", "spc_sem_restricao.xml"}) {
        QJsonObject r = rota(u"POST"_s, u"/%1"_s.arg(QString::fromLatin1(caso)) + caminho, resposta(caso));
        // With these two keys the route answers just the matching login; another password gets a
        // 401, which the case further down uses.
        r["usuario"] = "loja01";
        r["senha"] = "s3nhá";
        rotas << r;
    }
    rotas << rota(u"POST"_s, u"/falha"_s + caminho, resposta("spc_falha.xml"), 500);
    rotas << rotaTexto(u"POST"_s, u"/nada"_s + caminho, u"<resultado><outro/></resultado>"_s);
    HttpServidor srv(pasta(u"srv"_s), rotas, {true, u"servidor"_s});
    ajusta(u"spc_namespace"_s, u"http://teste.zeltra.invalid/consulta/"_s);
    // Login and password are surrounded by blanks on purpose. The Authorization header checked
    // below is built from the trimmed pair.
    const ContaSpc conta{u" loja01 "_s, u" s3nhá "_s, u"321"_s};

    ajusta(u"spc"_s, srv.endereco(true) + u"/spc_com_restricao.xml"_s);
    Credito r = consulta_credito(conta, u"F"_s, u" 123.456.789-09 "_s);
    EXPECT_EQ(r.erro, QString());
    EXPECT_TRUE(r.comRestricao);
    EXPECT_FALSE(r.semRestricao);

    // The slash at the end must not be doubled when the service's path is added.
    ajusta(u"spc"_s, srv.endereco(true) + u"/spc_sem_restricao.xml/"_s);
    r = consulta_credito(conta, u"J"_s, u"11.222.333/0001-81"_s);
    EXPECT_EQ(r.erro, QString());
    EXPECT_FALSE(r.comRestricao);
    EXPECT_TRUE(r.semRestricao);

    // A copy of the requests up to here; the lookups that follow don't change it.
    const QList<QJsonObject> p = srv.pedidos();
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(p[0]["cabecalhos"]["authorization"].toString(), basic(u"loja01"_s, u"s3nhá"_s));
    EXPECT_TRUE(p[0]["cabecalhos"]["content-type"].toString().startsWith(u"text/xml"_s));
    // The record holds the body with one character per byte. Going back through Latin-1 restores
    // the bytes, which can then be read as UTF-8.
    const QString corpo = QString::fromUtf8(p[1]["corpo"].toString().toLatin1());
    // Comparing one unbroken stretch fixes the order of the values, the lack of blanks between
    // elements, and the document's punctuation.
    EXPECT_TRUE(corpo.contains(u"<codigo-produto>321</codigo-produto><tipo-consumidor>J</tipo-consumidor>"
                               u"<documento-consumidor>11.222.333/0001-81</documento-consumidor>"_s))
        << corpo.toStdString();
    EXPECT_TRUE(corpo.contains(u"xmlns:web=\"http://teste.zeltra.invalid/consulta/\""_s));

    ajusta(u"spc"_s, srv.endereco(true) + u"/spc_com_restricao.xml"_s);
    r = consulta_credito({u"loja01"_s, u"outra"_s, u"321"_s}, u"F"_s, u"12345678909"_s);
    EXPECT_EQ(r.erro, u"O serviço do SPC recusou o login ou a senha (HTTP 401)."_s);
    // A failed lookup must set neither answer; a semRestricao left true would read as a clean
    // record.
    EXPECT_FALSE(r.comRestricao || r.semRestricao);

    ajusta(u"spc"_s, srv.endereco(true) + u"/falha"_s);
    r = consulta_credito(conta, u"F"_s, u"12345678909"_s);
    // The reply has status 500, but its SOAP fault is read and the fault's text is shown in place
    // of the HTTP number.
    EXPECT_EQ(r.erro, u"O serviço do SPC recusou a consulta: Código de produto inválido"_s);

    // neither answer: nothing to show
    ajusta(u"spc"_s, srv.endereco(true) + u"/nada"_s);
    r = consulta_credito(conta, u"F"_s, u"12345678909"_s);
    EXPECT_EQ(r.erro, QString());
    EXPECT_FALSE(r.comRestricao || r.semRestricao);
}

// The bureau's password never travels over a plain connection or to a server whose certificate
// does not verify.
TEST_F(ConsultasTest, CreditBureauRefusesUnsafeServers)
{
    const QString caminho = u"/spc/remoting/ws/consulta/consultaWebService"_s;
    const QJsonArray rotas{rota(u"POST"_s, caminho, resposta("spc_sem_restricao.xml"))};
    HttpServidor claro(pasta(u"claro"_s), rotas);
    ajusta(u"spc"_s, claro.endereco());
    Credito r = consulta_credito({u"loja"_s, u"senha"_s, u"1"_s}, u"F"_s, u"12345678909"_s);
    EXPECT_EQ(r.erro, u"O endereço do serviço SPC deve usar conexão segura (https://)."_s);
    // No request at all means that the login has not left the program either.
    EXPECT_TRUE(claro.pedidos().isEmpty());

    HttpServidor outro(pasta(u"outro"_s), rotas, {true, u"outro"_s});
    ajusta(u"spc"_s, outro.endereco(true));
    r = consulta_credito({u"loja"_s, u"senha"_s, u"1"_s}, u"F"_s, u"12345678909"_s);
    EXPECT_TRUE(r.erro.startsWith(u"O certificado do serviço de consulta do SPC"_s)) << r.erro.toStdString();
    EXPECT_FALSE(r.semRestricao);
    // As with the postcode, the check happens before the request, so the credentials are not sent
    // to this server.
    EXPECT_TRUE(outro.pedidos().isEmpty());
}

// A button without its address names the setting to fill.
TEST_F(ConsultasTest, UnconfiguredServiceNamesItsSetting)
{
    // SetUp has just emptied the folder, so no address is configured yet.
    EXPECT_TRUE(endereco(Servico::Cep).isEmpty());
    EXPECT_TRUE(dica_sem_endereco(Servico::Cep).contains(u"\"Endereço da consulta de CEP\""_s));
    EXPECT_TRUE(dica_sem_endereco(Servico::Cep).contains(u"[consultas] cep"_s));
    EXPECT_TRUE(dica_sem_endereco(Servico::Credito).contains(u"[consultas] spc"_s));
    // The bureau needs two settings. Once the address is there, the hint moves on to the missing
    // namespace.
    ajusta(u"spc"_s, u"https://spc.exemplo"_s);
    EXPECT_EQ(endereco(Servico::Credito), u"https://spc.exemplo"_s);
    EXPECT_TRUE(dica_sem_endereco(Servico::Credito).contains(u"[consultas] spc_namespace"_s));
}
