/*
 * Loads one service order into a plain value and turns its columns and the company's settings into
 * the texts the printouts share. Both lookups find the order's row with primeira and hand it to
 * completa, which adds the client and the product, service and hour lines; an empty row map is how
 * "not found" travels between them. After that the text functions work on Ordem and Config alone,
 * with no database. Masked amounts go through numero, which rounds the exact decimal to the mask's
 * places.
 */
#include "service_orders/impressao/impressao_os.h"

#include "core/config.h"
#include "core/documentos/linhas.h"
#include "core/helpers.h"
#include "platform/db/Consulta.h"
#include "platform/report/Format.h"

#define S QStringLiteral

namespace osimp {

namespace {

QVariantMap primeira(db::Database& db, const QString& sql, const QVariantHash& p)
{
    // No row becomes an empty map, and value() on it yields an invalid QVariant, so a missing
    // client prints as empty texts.
    const auto r = db::le_linhas(db, sql, p, 1);
    return r.empty() ? QVariantMap() : r.front();
}

// Takes the order's row by value and moves it into the result. The line tables are read by IDORDEM
// with no company filter, so the caller's query must already have matched the company.
std::optional<Ordem> completa(db::Database& db, int empresa, QVariantMap ordem)
{
    if (ordem.isEmpty())
        return std::nullopt;
    Ordem o;
    o.ordem = std::move(ordem);
    // Read from o.ordem because the parameter has just been moved from and no longer holds the
    // row.
    const QVariant id = o.ordem.value(S("IDORDEM"));
    // the client code is a value like any other: bound, never written into the statement
    o.cliente = primeira(db, S("select * from clientes where empresa = :e and cod = :cod"), {{S("e"), empresa}, {S("cod"), o.o("IDCLIENTE")}});
    o.produtos = db::le_linhas(db, S("select * from osprod where idordem = :id order by idosprod"), {{S("id"), id}});
    o.servicos = db::le_linhas(db, S("select * from osserv where idordem = :id order by idosserv"), {{S("id"), id}});
    o.horas = db::le_linhas(db, S("select * from oshoras where idordem = :id order by idoshoras"), {{S("id"), id}});
    return o;
}

// The settings the printouts read, gathered once.
const char* const kColunas[] = {
    "CAB1", "CAB2", "CAB3", "CAB4", "LOGOREL", "OS_TERMOS", "OS_TERMOS2", "OS_NOMDESC", "OS_NOMSERIE", "OS_CAMPOS",
    "OS_CAMPO1", "OS_CAMPO2", "OS_CAMPO3", "OS_CAMPO4", "OS_CAMPO5", "OS_CAMPO6", "DIRETORIOANEXOS", "V_MOD_CUPOMCOL",
    "OS_PERM_IMPRESSAOREC", "OS_SITUACAO_CONC",
};

} // namespace

// The column name must be upper case here, as the lookup is exact; Config::s upper-cases its
// argument, these do not. An absent column reads as an empty text.
QString Ordem::o(const char* coluna) const { return ordem.value(QString::fromLatin1(coluna)).toString(); }
QVariant Ordem::v(const char* coluna) const { return ordem.value(QString::fromLatin1(coluna)); }
QString Ordem::c(const char* coluna) const { return cliente.value(QString::fromLatin1(coluna)).toString(); }

std::optional<Ordem> le_ordem(db::Database& db, int empresa, const QVariant& idordem)
{
    if (!idordem.isValid() || idordem.isNull() || idordem.toInt() == 0)
        return std::nullopt;
    return completa(db, empresa, primeira(db, S("select * from ordemservico where idordem = :id and empresa = :e"),
                                          {{S("id"), idordem}, {S("e"), empresa}}));
}

std::optional<Ordem> le_ordem_numero(db::Database& db, int empresa, const QString& nordem)
{
    if (nordem.isEmpty())
        return std::nullopt;
    return completa(db, empresa, primeira(db, S("select * from ordemservico where empresa = :e and nordem = :n"),
                                          {{S("e"), empresa}, {S("n"), nordem}}));
}

QStringList Config::cabecalho() const { return {s(S("CAB1")), s(S("CAB2")), s(S("CAB3")), s(S("CAB4"))}; }

Config Config::atual(db::Database& db, int empresa)
{
    Config c;
    for (const char* k : kColunas)
        c.cfg.insert(QString::fromLatin1(k), config::coluna(QString::fromLatin1(k)));
    // Builds thirty keys, OS_MOD1_ATIVA to OS_MOD10_TITULO, which entradas_menu looks up again by
    // the same pattern.
    for (int n = 1; n <= 10; ++n)
        for (const char* suf : {"ATIVA", "DESC", "TITULO"}) {
            const QString k = S("OS_MOD%1_%2").arg(n).arg(QString::fromLatin1(suf));
            c.cfg.insert(k, config::coluna(k));
        }
    c.itens = primeira(db, S("select * from itensos where empresa = :e"), {{S("e"), empresa}});
    return c;
}

std::vector<EntradaMenu> entradas_menu(const Config& c, bool temModeloCustom)
{
    // The number picks the settings keys and need not match the item's name: Modelo091 reads
    // OS_MOD7_DESC and Recibo1 reads OS_MOD8_DESC. The order here is the order of the entries
    // returned.
    const std::pair<const char*, int> modelos[] = {{"A41via1", 1},   {"Modelo021", 2}, {"Modelo031", 3}, {"Modelo041", 4},
                                                   {"Modelo051", 5}, {"Modelo061", 6}, {"Modelo091", 7}, {"Modelo101", 10},
                                                   {"Recibo1", 8},   {"ComprovantedeEntrega1", 9}};
    std::vector<EntradaMenu> r;
    for (const auto& [nome, n] : modelos)
        r.push_back({QString::fromLatin1(nome), c.s(S("OS_MOD%1_DESC").arg(n)), c.s(S("OS_MOD%1_ATIVA").arg(n)) != S("N")});
    r.push_back({S("Modelo081"), S("Modelo 08"), temModeloCustom});
    return r;
}

QString nome_cliente(const Ordem& o)
{
    const QString razao = o.c("RAZAO"), fantasia = o.c("FANTASIA");
    return fantasia.isEmpty() || fantasia == razao ? razao : razao + S(" / ") + fantasia;
}

// Returns three entries in slot order, whatever is stored: a slot without a number gives its type
// alone, which may be empty. With type "Celular" and number "99" the entry is "Celular: 99"; with
// no type it is "Telefone: 99".
QStringList telefones(const Ordem& o)
{
    QStringList r;
    for (int i = 1; i <= 3; ++i) {
        const QString tipo = o.cliente.value(S("FONE%1TIPO").arg(i)).toString();
        const QString num = o.cliente.value(S("FONE%1").arg(i)).toString();
        if (num.isEmpty())
            r << tipo;
        else
            r << (tipo.isEmpty() ? S("Telefone: ") + num : tipo + S(": ") + num);
    }
    return r;
}

QString linha_descricao(const Ordem& o, const Config& c)
{
    const QString nome = c.s(S("OS_NOMDESC"));
    return (nome.isEmpty() ? S("Descrição") : nome) + S(": ") + o.o("DESCRICAO");
}

QString linha_serie(const Ordem& o, const Config& c, const QString& padrao)
{
    const QString nome = c.s(S("OS_NOMSERIE"));
    return (nome.isEmpty() ? padrao : nome + S(": ")) + o.o("NSERIE");
}

QString numero(const QVariant& v, const QString& mascara)
{
    const int casas = report::maskDecimals(mascara);
    // Goes through text to whole units without a double: with two places 1234.5 becomes "1234,50",
    // the comma is dropped and 123450 is formatted by the mask. Both calls must get the same
    // casas, or the value shifts by powers of ten.
    QString t = documentos::decimal(v).texto(casas);
    t.remove(u',');
    return report::formatUnits(t.toLongLong(), casas, mascara);
}

QString dinheiro(const QVariant& v) { return numero(v, S("R$ #,##0.00")); }
QString quantidade(const QVariant& v) { return documentos::decimal(v).curto(); }
bool zerado(const QVariant& v) { return documentos::decimal(v).zero(); }

QString data(const QVariant& d)
{
    const QDate x = d.toDate();
    return x.isValid() ? x.toString(S("dd/MM/yyyy")) : QString();
}

// ---- receipt ----------------------------------------------------------------------------------

QString mes_extenso(int mes)
{
    static const char* const nomes[] = {"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho",
                                        "Julho", "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};
    // Months count from 1, so any other number gives an empty text instead of reading outside the
    // array. fromUtf8 is needed for the ç of "Março".
    return mes >= 1 && mes <= 12 ? QString::fromUtf8(nomes[mes - 1]) : QString();
}

QString documento_recibo(const QString& cnpjcpf)
{
    const QString t = remove_textos(cnpjcpf, {S("."), S("-"), S("/"), S(" ")});
    if (t.size() <= 11)
        return formata_cpf(t);
    if (t.size() >= 13)
        return formata_cnpj(t);
    return t;
}

Recibo recibo_inicial(const Ordem& o, const QString& titulo, const QString& cidade, const QString& emitente, const QDate& hoje)
{
    Recibo r;
    r.pagador = o.o("NOMECLIENTE");
    if (!o.o("IDCLIENTE").isEmpty() && !o.c("CNPJCPF").isEmpty())
        r.pagador += S(" - CPF/CNPJ: ") + documento_recibo(o.c("CNPJCPF"));
    r.quantia = o.v("VLTOTAL");
    r.valor = numero(r.quantia, S("#,##0.00"));
    // The words are built from the amount in cents, as the figures above are, so both state the
    // same value. extenso2 stays empty.
    r.extenso = valor_extenso(documentos::decimal(r.quantia).centavos().reais());
    r.correspondente = S("Correspondente a serviços e/ou produtos listados abaixo.");
    r.cidade = cidade;
    r.dia = hoje.toString(S("dd"));
    r.mes = mes_extenso(hoje.month());
    r.ano = hoje.toString(S("yyyy"));
    r.titulo = titulo;
    r.emitente = emitente;
    return r;
}

// ---- text helpers -----------------------------------------------------------------------------

std::optional<int> largura_texto(const QString& colunas, QString* erro)
{
    const QString t = colunas.trimmed();
    if (t.isEmpty())
        return 80;
    bool ok = false;
    const int w = t.toInt(&ok);
    if (ok && w >= 1)
        return w;
    if (erro)
        *erro = S("A largura de impressão da OS (config.ini, [ordemservico] colunas = \"%1\") não é válida.").arg(colunas)
                + u'\n' + S("Informe um número inteiro de colunas, maior que zero.");
    return std::nullopt;
}

QStringList quebra(const QString& texto, int w)
{
    return textprint::wrapWords(texto, w);
}

QString direita(const QString& t, int n)
{
    // The size test also keeps the padding count above zero: "2,5" in 6 gets three blanks in
    // front.
    return t.size() >= n ? t : QString(n - t.size(), u' ') + t;
}

} // namespace osimp

#undef S
