#include "finance/promissoria/promissoria.h"

#include "core/documentos/linhas.h"
#include "core/helpers.h"
#include "platform/db/Consulta.h"
#include "platform/report/Printout.h"

#include <QFile>
#include <QRegularExpression>

namespace promissoria {

QString nome_mes(int mes)
{
    static const char* const nomes[] = {"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho",
                                        "Julho", "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};
    return mes >= 1 && mes <= 12 ? QString::fromUtf8(nomes[mes - 1]) : QString();
}

QString data_extenso(const QDate& d)
{
    if (!d.isValid())
        return {};
    return QStringLiteral("%1 de %2 de %3").arg(d.day(), 2, 10, QLatin1Char('0')).arg(nome_mes(d.month())).arg(d.year());
}

QString reais(money::Centavos v)
{
    // the grouping by hand: the locale's separators are not Brazil's everywhere
    const qint64 c = v.valor() < 0 ? -v.valor() : v.valor();
    QString inteiro = QString::number(c / 100);
    for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3)
        inteiro.insert(i, u'.');
    return QStringLiteral("R$ %1%2,%3").arg(v.valor() < 0 ? QStringLiteral("-") : QString(), inteiro).arg(c % 100, 2, 10, QLatin1Char('0'));
}

QString extenso_moeda(money::Centavos v)
{
    QString t = valor_extenso(v.reais());
    static const QRegularExpression palavras(QStringLiteral("\\b(reais|real|centavos|centavo)\\b"));
    QString r;
    qsizetype de = 0;
    for (auto it = palavras.globalMatch(t); it.hasNext();) {
        const auto m = it.next();
        QString p = m.captured(1);
        p[0] = p[0].toUpper();
        r += t.mid(de, m.capturedStart() - de) + p;
        de = m.capturedEnd();
    }
    return r + t.mid(de);
}

QString promessa(const NotaPromissoria& n)
{
    return QStringLiteral("Aos %1 dias do mes de %2 de %3, pagarei por esta única via de NOTA PROMISSÓRIA à %4 - CPF /CNPJ: %5 ou a sua ordem a quantia de:")
        .arg(n.vencimento.day(), 2, 10, QLatin1Char('0'))
        .arg(nome_mes(n.vencimento.month()))
        .arg(n.vencimento.year())
        .arg(n.credor, n.cpfCredor);
}

namespace {
QVariantMap conta(db::Database& db, int id)
{
    const auto r = db::le_linhas(db, QStringLiteral("select datavencto, ndoc, valor, cliente, idcliente, empresa from contasrec where idcontarec = :id"),
                                 {{QStringLiteral("id"), id}});
    return r.empty() ? QVariantMap() : r.front();
}

QVariantMap cliente(db::Database& db, const QString& cod, const QVariant& empresa)
{
    if (cod.isEmpty())
        return {};
    const auto r = db::le_linhas(db, QStringLiteral("select razao, cnpjcpf, ie, endereco, numero, bairro, cidade, uf, cep, fone1 from clientes"
                                                    " where cod = :cod and empresa = :empresa"),
                                 {{QStringLiteral("cod"), cod}, {QStringLiteral("empresa"), empresa}});
    return r.empty() ? QVariantMap() : r.front();
}

// The note's address: the street, then each piece only when there is one.
QString endereco_nota(const QVariantMap& c)
{
    const auto v = [&](const char* k) { return c.value(QString::fromLatin1(k)).toString().trimmed(); };
    QString e = v("ENDERECO");
    const std::pair<const char*, const char*> pecas[] = {
        {", nº ", "NUMERO"}, {" - ", "BAIRRO"}, {" - CEP: ", "CEP"}, {" - ", "CIDADE"}, {" / ", "UF"}};
    for (const auto& [antes, coluna] : pecas)
        if (!v(coluna).isEmpty())
            e += QString::fromUtf8(antes) + v(coluna);
    return e;
}

QString endereco(const QVariantMap& c)
{
    QString e = c.value(QStringLiteral("ENDERECO")).toString() + u' ' + c.value(QStringLiteral("NUMERO")).toString();
    if (!c.value(QStringLiteral("BAIRRO")).toString().isEmpty())
        e += QStringLiteral(" - Bairro: ") + c.value(QStringLiteral("BAIRRO")).toString();
    return e;
}
} // namespace

NotaPromissoria le_nota(db::Database& db, int idcontarec, const QDate& hoje)
{
    const QVariantMap r = conta(db, idcontarec);
    const QVariantMap c = cliente(db, r.value(QStringLiteral("IDCLIENTE")).toString(), r.value(QStringLiteral("EMPRESA")));
    NotaPromissoria n;
    n.emissao = hoje;
    n.vencimento = r.value(QStringLiteral("DATAVENCTO")).toDate();
    n.documento = r.value(QStringLiteral("NDOC")).toString();
    n.valor = documentos::decimal(r.value(QStringLiteral("VALOR"))).centavos();
    n.emitente = r.value(QStringLiteral("CLIENTE")).toString();
    n.cpfEmitente = c.value(QStringLiteral("CNPJCPF")).toString();
    if (!c.isEmpty())
        n.endereco = endereco_nota(c);
    return n;
}

Duplicata le_duplicata(db::Database& db, int idcontarec, const QDate& hoje)
{
    const QVariantMap r = conta(db, idcontarec);
    Duplicata d;
    d.emissao = hoje;
    d.vencimento = r.value(QStringLiteral("DATAVENCTO")).toDate();
    d.fatura = d.duplicata = r.value(QStringLiteral("NDOC")).toString();
    d.valorFatura = d.valorDuplicata = documentos::decimal(r.value(QStringLiteral("VALOR"))).centavos();
    d.sacado = r.value(QStringLiteral("CLIENTE")).toString();
    d.idcliente = r.value(QStringLiteral("IDCLIENTE")).toString();
    d.empresa = r.value(QStringLiteral("EMPRESA")).toInt();
    return d;
}

report::Document nota_promissoria(const NotaPromissoria& n)
{
    report::Printout p;
    p.name = QStringLiteral("Nota Promissória");
    p.title = QStringLiteral("NOTA PROMISSÓRIA");
    p.letterhead = true; // no firm's header: the note is the issuer's
    p.fields = {{{QStringLiteral("Nº:"), n.documento}, {QStringLiteral("Vencimento:"), n.vencimento.toString(QStringLiteral("dd/MM/yyyy"))},
                 {QStringLiteral("Valor:"), reais(n.valor)}},
                {{QString(), QStringLiteral("Pagável em: ") + n.pagavel}, {QString(), data_extenso(n.emissao)}},
                {{QString(), QStringLiteral("Emitente: ") + n.emitente}, {QString(), QStringLiteral("CPF/CNPJ: ") + n.cpfEmitente}},
                {{QStringLiteral("Endereço:"), n.endereco}}};
    // the promise and the amount in words wrap: a field row would cut them
    p.notes = promessa(n) + u' ' + valor_extenso(n.valor.reais()) + QStringLiteral(".   ") + QStringList(115, QStringLiteral("#")).join(u' ')
              + QStringLiteral(" em moeda corrente nacional.");
    p.terms = QStringLiteral("Observações: ") + n.observacoes;
    p.signatures = {{n.emitente, QStringLiteral("Assinatura")}};
    return report::layout(p);
}

report::Document duplicata_mercantil(db::Database& db, const Duplicata& d, const QStringList& cabecalho, const QString& logo)
{
    report::Printout p;
    p.name = QStringLiteral("Duplicata Mercantil");
    p.title = QStringLiteral("DUPLICATA");
    p.header = cabecalho;
    if (!logo.isEmpty() && QFile::exists(logo))
        p.logo.load(logo);
    // the typed and registered texts take the room of their row and wrap, never cut
    const auto longo = [](const QString& rotulo, const QString& texto) { return report::Printout::Field{rotulo, texto, 0, true}; };
    p.fields = {{{QStringLiteral("Nº da Fatura:"), d.fatura}, {QStringLiteral("Valor:"), reais(d.valorFatura)}},
                {{QStringLiteral("Nº da Duplicata:"), d.duplicata}, {QStringLiteral("Valor:"), reais(d.valorDuplicata)},
                 {QStringLiteral("Vencimento:"), d.vencimento.toString(QStringLiteral("dd/MM/yyyy"))}},
                {longo(QStringLiteral("Praça de Pagamento:"), d.praca), {QStringLiteral("Para uso da Instituição Financeira"), QString()}},
                {{QStringLiteral("Condições Especiais:"), QString()}, {QStringLiteral("Desconto de        %         até"), QString()}}};
    // the drawee always from the registry; a code that finds nobody leaves the block empty
    const QVariantMap c = cliente(db, d.idcliente, d.empresa);
    if (!c.isEmpty()) {
        const auto v = [&](const char* k) { return c.value(QString::fromLatin1(k)).toString(); };
        p.fields.push_back({longo(QStringLiteral("Nome do Sacado:"), v("RAZAO")), longo(QStringLiteral("Insc. no CNPJ /MF:"), v("CNPJCPF"))});
        p.fields.push_back({longo(QStringLiteral("Endereço:"), endereco(c))});
        p.fields.push_back({longo(QStringLiteral("Município:"), v("CIDADE")), longo(QStringLiteral("Estado:"), v("UF")), longo(QStringLiteral("CEP:"), v("CEP")),
                            longo(QStringLiteral("Fone:"), v("FONE1"))});
    }
    p.fields.push_back({longo(QStringLiteral("Valor por Extenso:"), extenso_moeda(d.valorDuplicata))});
    p.terms = QStringLiteral("Reconheço(emos) a exatidão desta DUPLICATA de Venda Mercantil ou serviços na importância acima que pagarei(emos) à ")
              + cabecalho.value(0) + QStringLiteral(", ou a sua ordem, na praça e vencimentos acima indicados.");
    p.signatures = {{QStringLiteral("Em ____/____/______"), QStringLiteral("Data do Aceite")},
                    {QString(), QStringLiteral("Assinatura do Sacado")},
                    {QString(), QStringLiteral("Assinatura do Emitente")}};
    return report::layout(p);
}

} // namespace promissoria
