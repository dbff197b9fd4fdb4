/*
 * Loads the issuers registered for a company, checks whether a file can be generated for one of
 * them, and cleans text and numbers for such a file. An issuer's id from the list leads to its
 * full record, read as trimmed texts, which is then checked as a whole. The checks return a
 * message in Portuguese, or nothing when all is well. The cleaning functions silently drop or
 * replace what they cannot keep, so the checks look for such characters in the raw text first. The
 * only state kept between calls is a replaceable clock, shared by the whole program.
 */
#include "fiscal/livros/livros.h"

#include "core/helpers.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace livros {

const char* const kSemEmitente = "Nenhum emitente cadastrado para a empresa. Cadastre o emitente antes de gerar o arquivo.";

std::vector<OpcaoEmitente> emitentes(db::Database& db, int empresa)
{
    // The id breaks ties, so issuers with the same name keep a fixed order.
    db::Query q(db, u"select idnfemitente, razao from nfemitente where empresa = :pempresa order by razao, idnfemitente"_s);
    q.bind(u"pempresa"_s, empresa);
    std::vector<OpcaoEmitente> r;
    for (q.open(); !q.eof(); q.next())
        r.push_back({q.value(0).toInt(), q.value(1).toString()});
    return r;
}

// Works on the caller's query, whose SQL is replaced. An id without a row gives nullopt.
std::optional<Emitente> le_emitente(db::Query& q, int id)
{
    q.setSql(u"select * from nfemitente where idnfemitente = :id"_s);
    q.bind(u"id"_s, id);
    q.open();
    if (q.eof())
        return std::nullopt;
    // A null column comes out as an empty text, which the checks treat the same as blank.
    auto t = [&](const char* c) { return q.value(QString::fromLatin1(c)).toString().trimmed(); };
    Emitente e;
    e.id = id;
    e.empresa = q.value(u"EMPRESA"_s).toInt();
    e.cnpj = t("CNPJ");
    e.ie = t("IE");
    e.im = t("IM");
    e.razao = t("RAZAO");
    e.fantasia = t("NOMEFANTASIA");
    e.fone = t("FONE");
    const QVariant cep = q.value(u"CEP"_s);
    // A number loses its leading zeros, so they are put back: 1310100 becomes "01310100". Null and
    // 0 both become empty, which emitente_incompleto then reports as a missing CEP.
    e.cep = cep.isNull() || cep.toLongLong() == 0 ? QString() : QString::number(cep.toLongLong()).rightJustified(8, u'0');
    e.endereco = t("ENDERECO");
    e.numero = t("NUMERO");
    e.complemento = t("COMPLEMENTO");
    e.bairro = t("BAIRRO");
    e.cidade = t("CIDADE");
    e.uf = t("UF");
    e.codcidade = q.value(u"CODCIDADE"_s).isNull() ? QString() : QString::number(q.value(u"CODCIDADE"_s).toLongLong());
    e.cont_nome = t("CONT_NOME");
    e.cont_cpf = t("CONT_CPF");
    e.cont_crc = t("CONT_CRC");
    e.cont_cnpj = t("CONT_CNPJ");
    e.cont_cep = t("CONT_CEP");
    e.cont_end = t("CONT_END");
    e.cont_num = t("CONT_NUM");
    e.cont_compl = t("CONT_COMPL");
    e.cont_bairro = t("CONT_BAIRRO");
    e.cont_fone = t("CONT_FONE");
    e.cont_fax = t("CONT_FAX");
    e.cont_email = t("CONT_EMAIL");
    e.cont_codibge = t("CONT_CODIBGE");
    q.close();
    return e;
}

namespace {
// Returned by reference so that define_relogio can exchange the stored function. Being a local
// static, it is built on first use, whatever the order of static initialisation elsewhere.
std::function<QDateTime()>& relogio()
{
    static std::function<QDateTime()> r;
    return r;
}
} // namespace

QDateTime agora()
{
    // With no function installed, the system's local time is used.
    return relogio() ? relogio()() : QDateTime::currentDateTime();
}

std::function<QDateTime()> define_relogio(std::function<QDateTime()> r)
{
    // The swap leaves the previous clock in `r`, so a caller can put it back later by passing in
    // what it received. An empty function brings the system clock back.
    std::swap(relogio(), r);
    return r;
}

QString pasta_desktop()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

// Stops at the first problem and returns its message. A period of a single day is accepted, since
// only a start later than the end is refused.
std::optional<QString> confere(const QDate& inicio, const QDate& fim, const QString& pasta, int idemitente)
{
    if (!inicio.isValid() || !fim.isValid())
        return u"Informe o período inicial e o período final."_s;
    if (inicio > fim)
        return u"O período inicial é posterior ao período final."_s;
    if (idemitente <= 0)
        return QString::fromUtf8(kSemEmitente);
    if (pasta.trimmed().isEmpty())
        return u"Informe o diretório de exportação."_s;
    const QFileInfo f(pasta);
    if (!f.exists() || !f.isDir())
        return u"O diretório de exportação não existe: %1"_s.arg(QDir::toNativeSeparators(pasta));
    if (!f.isWritable())
        return u"Não é possível gravar no diretório de exportação: %1"_s.arg(QDir::toNativeSeparators(pasta));
    return std::nullopt;
}

// Goes in three passes: foreign digits, letters in numeric fields, then missing or invalid fields.
// Each pass names all its fields in one message and ends the check if it found some. The first two
// must precede the third, which validates through digitos() and would not see what that drops.
std::optional<QString> emitente_incompleto(const Emitente& e, bool sped)
{
    static const QStringList ufs = {u"AC"_s, u"AL"_s, u"AM"_s, u"AP"_s, u"BA"_s, u"CE"_s, u"DF"_s, u"ES"_s, u"GO"_s,
                                    u"MA"_s, u"MG"_s, u"MS"_s, u"MT"_s, u"PA"_s, u"PB"_s, u"PE"_s, u"PI"_s, u"PR"_s,
                                    u"RJ"_s, u"RN"_s, u"RO"_s, u"RR"_s, u"RS"_s, u"SC"_s, u"SE"_s, u"SP"_s, u"TO"_s};
    auto vazio = [](const QString& t) { return t.trimmed().isEmpty(); };
    // Exactly seven digits and nothing else: "3550308" passes, while "355030-8" fails because its
    // digits differ from the text.
    auto municipio = [](const QString& t) {
        const QString d = digitos(t);
        return d.size() == 7 && d == t.trimmed();
    };
    // a number typed in other digits would be cut short or turned into "?" in the file; the
    // accountant's numbers (the last six) are SPED's alone
    const std::pair<const QString*, const char*> numeros[] = {
        {&e.cnpj, "CNPJ"}, {&e.ie, "Inscrição estadual"}, {&e.im, "Inscrição municipal"}, {&e.fone, "Telefone"},
        {&e.cep, "CEP"}, {&e.numero, "Número"}, {&e.codcidade, "Código do município (IBGE)"},
        {&e.cont_cpf, "CPF do contador"}, {&e.cont_cnpj, "CNPJ do contador"}, {&e.cont_cep, "CEP do contador"},
        {&e.cont_fone, "Telefone do contador"}, {&e.cont_fax, "Fax do contador"},
        {&e.cont_codibge, "Código do município (IBGE) do contador"}};
    QStringList outros;
    // Without SPED, the last six of the 13 entries are skipped and the first seven checked, so the
    // accountant's entries must stay at the end of the array.
    for (size_t i = 0; i < std::size(numeros) - (sped ? 0 : 6); ++i)
        if (outro_algarismo(*numeros[i].first))
            outros << QString::fromUtf8(numeros[i].second);
    if (!outros.isEmpty())
        return u"O cadastro do emitente %1 tem algarismos que não são de 0 a 9 em: %2. Corrija o cadastro antes de gerar "
               u"o arquivo."_s.arg(e.razao.trimmed(), outros.join(u", "_s));
    // fields of digits alone: a letter dropped with the punctuation would leave another number
    const std::pair<const QString*, const char*> soAlgarismos[] = {
        {&e.cnpj, "CNPJ"}, {&e.cep, "CEP"}, {&e.cont_cpf, "CPF do contador"}, {&e.cont_cnpj, "CNPJ do contador"},
        {&e.cont_cep, "CEP do contador"}};
    QStringList letras;
    // The same cut by position: without SPED only the first two, CNPJ and CEP, are looked at.
    for (size_t i = 0; i < std::size(soAlgarismos) - (sped ? 0 : 3); ++i)
        if (tem_letra(*soAlgarismos[i].first))
            letras << QString::fromUtf8(soAlgarismos[i].second);
    if (!letras.isEmpty())
        return u"O cadastro do emitente %1 tem letras em campos só de algarismos: %2. Corrija o cadastro antes de gerar "
               u"o arquivo."_s.arg(e.razao.trimmed(), letras.join(u", "_s));
    QStringList faltam;
    auto exige = [&](bool falta, const QString& campo) {
        if (falta)
            faltam << campo;
    };
    exige(vazio(e.razao), u"Razão social"_s);
    exige(!valida_cnpj(digitos(e.cnpj)), u"CNPJ"_s);
    exige(vazio(e.ie), u"Inscrição estadual"_s);
    // The match is exact, so a lower-case "sp" is reported too.
    exige(!ufs.contains(e.uf.trimmed()), u"UF"_s);
    if (sped) {
        exige(!municipio(e.codcidade), u"Código do município (IBGE)"_s);
        exige(vazio(e.fantasia), u"Nome fantasia"_s);
    } else {
        exige(vazio(e.cidade), u"Cidade"_s);
    }
    exige(digitos(e.cep).size() != 8, u"CEP"_s);
    exige(vazio(e.endereco), u"Endereço"_s);
    exige(vazio(e.bairro), u"Bairro"_s);
    if (sped) {
        // the accountant's record: its town is optional, but when given it is a code
        exige(vazio(e.cont_nome), u"Nome do contador"_s);
        exige(!valida_cpf(digitos(e.cont_cpf)), u"CPF do contador"_s);
        exige(vazio(e.cont_crc), u"CRC do contador"_s);
        exige(vazio(e.cont_email), u"E-mail do contador"_s);
        // Empty passes; a filled one must be a seven-digit code.
        exige(!vazio(e.cont_codibge) && !municipio(e.cont_codibge), u"Código do município (IBGE) do contador"_s);
    }
    if (faltam.isEmpty())
        return std::nullopt;
    // The name may itself be among the missing fields, so the id then identifies the issuer.
    return u"O cadastro do emitente %1 não tem o que o arquivo exige. Preencha: %2."_s.arg(
        e.razao.trimmed().isEmpty() ? QString::number(e.id) : e.razao.trimmed(), faltam.join(u", "_s));
}

// Gives text in which each character fits in one Latin-1 byte and none is below 0x20, trimmed at
// the ends.
QString texto_latin1(const QString& t)
{
    bool simples = true;
    for (const QChar c : t)
        if (c.unicode() > 0xFF || c.unicode() < 0x20) {
            simples = false;
            break;
        }
    // Nothing to convert when all characters lie between 0x20 and 0xFF.
    if (simples)
        return t.trimmed();
    // Composing comes first: "a" followed by U+0301 becomes "á", which fits. Otherwise the loop
    // would drop the mark and lose the accent.
    const QString n = t.normalized(QString::NormalizationForm_C);
    QString r;
    r.reserve(n.size());
    for (qsizetype i = 0; i < n.size(); ++i) {
        char32_t u = n.at(i).unicode();
        // A surrogate pair is read as one character, so an emoji gives one "?" and not two.
        if (QChar::isHighSurrogate(u) && i + 1 < n.size() && n.at(i + 1).isLowSurrogate()) {
            u = QChar::surrogateToUcs4(n.at(i).unicode(), n.at(i + 1).unicode());
            ++i;
        }
        // Tabs and line breaks become spaces. Marks left uncomposed are tested before the 0xFF
        // limit, or they would each turn into "?".
        if (u < 0x20)
            r += u' ';
        else if (QChar::category(u) == QChar::Mark_NonSpacing)
            continue;
        else if (u > 0xFF)
            r += u'?';
        else
            r += QChar(char16_t(u));
    }
    return r.trimmed();
}

// Keeps 0 to 9 alone: "12.345-6" gives "123456". Digits of other scripts vanish without notice,
// which is why outro_algarismo is asked beforehand.
QString digitos(const QString& t)
{
    QString r;
    for (QChar c : t)
        if (c >= u'0' && c <= u'9')
            r += c;
    return r;
}


bool tem_letra(const QString& t)
{
    return std::any_of(t.cbegin(), t.cend(), [](QChar c) { return c.isLetter(); });
}

bool outro_algarismo(const QString& t)
{
    // Whole code points are needed to recognise digits beyond U+FFFF. Characters such as "²" and
    // "½" count as numbers too and are reported.
    for (const char32_t u : QStringView(t).toUcs4())
        if (QChar::isNumber(u) && (u < U'0' || u > U'9'))
            return true;
    return false;
}

QString inscricao_estadual(const QString& ie)
{
    // an accent typed on a letter goes, the letter stays: "ÍSENTO" is "ISENTO"
    QString r;
    // Decomposing splits an accented letter into an ASCII letter and a mark, and the mark fails
    // the 128 limit. Punctuation goes as well: "12.3-x" becomes "123X".
    for (QChar c : ie.normalized(QString::NormalizationForm_D))
        if (c.unicode() < 128 && c.isLetterOrNumber())
            r += c.toUpper();
    return r;
}

// `dono` is placed in the message right after the quoted number. Foreign digits are tested first,
// since inscricao_estadual drops them and the length would come out too short.
std::optional<QString> ie_nao_cabe(const QString& ie, const QString& dono)
{
    if (outro_algarismo(ie))
        return u"A inscrição estadual \"%1\" %2 tem algarismos que não são de 0 a 9. Corrija o cadastro antes de gerar o "
               u"arquivo."_s.arg(ie.trimmed(), dono);
    // The limit applies after cleaning: "123.456.789.012.34" has 18 characters as typed but 14
    // here, and fits. An empty one passes.
    if (inscricao_estadual(ie).size() <= 14)
        return std::nullopt;
    return u"A inscrição estadual \"%1\" %2 tem mais de 14 caracteres sem a pontuação e não cabe no arquivo. "
           u"Corrija o cadastro antes de gerar o arquivo."_s.arg(ie.trimmed(), dono);
}

money::Decimal dec(const QVariant& v)
{
    return v.isNull() ? money::Decimal() : money::Decimal::de_double(v.toDouble());
}

// Rewrites the number in plain form, "007" as "7". Empty text, "12A" or a value beyond 64 bits
// gives "0"; a negative sign is kept.
QString inteiro_ou_zero(const QString& t)
{
    bool ok = false;
    const qlonglong n = t.trimmed().toLongLong(&ok);
    return ok ? QString::number(n) : u"0"_s;
}

} // namespace livros
