/*
 * Checks a document's fields and keeps the first failure as the text to show. The checks return
 * the object so that they can be chained, and since later failures do not replace the first, the
 * order of the calls decides which message comes out. Checks on lines, totals and plan are built
 * from the single-value ones; confere_linha runs them on an object of its own, and linhas puts the
 * line's kind, position and code before its text. Nothing is thrown for a failure until exige is
 * called.
 */
#include "core/documentos/validacao.h"

#include "platform/db/Error.h"
#include "platform/db/Larguras.h"

#include <QDateTime>
#include <QHash>

#include <optional>
#include <stdexcept>

namespace documentos {

namespace {
QString aspas(const QString& campo) { return u'"' + campo + u'"'; }
} // namespace

// acima_do_limite writes the same figure out in its message, so the two have to change together.
Decimal limite() { return *Decimal::le(QStringLiteral("9223372036854,77")); }

QString acima_do_limite(const QString& campo)
{
    return QStringLiteral("Valor inválido em %1: acima do limite de 9.223.372.036.854,77.").arg(aspas(campo));
}

bool Validacao::falhou(const QString& texto)
{
    if (texto_.isEmpty())
        texto_ = texto;
    return false;
}

Validacao& Validacao::recusa(bool recusado, const QString& texto)
{
    if (recusado)
        falhou(texto);
    return *this;
}

Validacao& Validacao::numero(const Decimal& v, const QString& campo, bool negativo)
{
    // Both ends of the range pass. A value beyond the lower end gets the limit message, not the
    // one about negatives.
    if (v > limite() || v < -limite())
        falhou(acima_do_limite(campo));
    else if (!negativo && v.negativo())
        falhou(QStringLiteral("Valor inválido em %1: não pode ser menor que zero.").arg(aspas(campo)));
    return *this;
}

Validacao& Validacao::texto(const QString& valor, int max, const QString& nome)
{
    // A max of 0 or less switches the check off. QString counts UTF-16 units, so a character
    // outside the basic plane, such as an emoji, counts as two.
    if (max > 0 && valor.size() > max)
        falhou(QStringLiteral("O campo %1 aceita no máximo %2 caracteres.").arg(nome).arg(max));
    return *this;
}

Validacao& Validacao::textos(db::Database& db, const QString& tabela, const QVariantMap& valores)
{
    // Only values held as QString are measured, each against the width of its column. The loop
    // goes in key order and ends at the first failure, including one recorded before the call.
    for (auto it = valores.cbegin(); it != valores.cend() && ok(); ++it)
        if (it.value().metaType().id() == QMetaType::QString)
            texto(it.value().toString(), db::largura(db, tabela, it.key()), db::nome_coluna(it.key()));
    return *this;
}

Validacao& Validacao::textos(db::Database& db, const QString& tabela, const std::vector<Linha>& ls, const QString& tipo,
                             const ColunasLinha& colunas)
{
    for (size_t i = 0; i < ls.size() && ok(); ++i) {
        const Linha& l = ls[i];
        // Starts from the extras; the line's own fields then replace entries with the same column
        // name.
        QVariantMap t = l.extras;
        const std::pair<const char*, const QString*> campos[] = {{colunas.codigo, &l.codigo}, {colunas.descricao, &l.descricao},
                                                                 {colunas.obs, &l.obs},       {colunas.un, &l.un},
                                                                 {colunas.codforne, &l.codforne}, {colunas.unent, &l.unent}};
        // A null or empty column name leaves that field out of the check.
        for (const auto& [coluna, valor] : campos)
            if (coluna && *coluna)
                t.insert(QString::fromLatin1(coluna), *valor);
        // A separate object collects the column's message so that it can be wrapped: with i = 1,
        // tipo "Produto" and code "A10", the text begins "Produto 2 (A10): ". The code is cut to
        // 20 characters because it may itself be the overlong field.
        Validacao d;
        d.textos(db, tabela, t);
        if (!d.ok())
            falhou(QStringLiteral("%1 %2 (%3): %4").arg(tipo).arg(i + 1).arg(l.codigo.left(20), d.texto()));
    }
    return *this;
}

Validacao& Validacao::numero(const QVariant& v, const QString& campo, bool negativo)
{
    // The conversion can throw before any range test runs; both exceptions become ordinary
    // messages here, so the chain goes on.
    try {
        return numero(decimal(v), campo, negativo);
    } catch (const NaoFinito&) {
        falhou(QStringLiteral("Valor inválido em %1: não é um número.").arg(aspas(campo)));
    } catch (const std::overflow_error&) {
        falhou(acima_do_limite(campo));
    }
    return *this;
}

Validacao& Validacao::percentual(const Decimal& p, const QString& campo)
{
    // 0 and 100 themselves pass.
    if (p.negativo() || p > Decimal(100))
        falhou(QStringLiteral("Percentual inválido em %1: informe um valor de 0 a 100.").arg(aspas(campo)));
    return *this;
}

Validacao& Validacao::desconto(const Decimal& v, const Decimal& base, const QString& campo)
{
    numero(v, campo);
    // A discount equal to its base passes: 50 on 50 is accepted, 51 is refused. A negative one has
    // already been refused by numero.
    if (v > base && !v.negativo())
        falhou(QStringLiteral("Desconto inválido em %1: %2 é maior que o valor a que se aplica (%3).")
                   .arg(aspas(campo), v.texto(2), base.texto(2)));
    return *this;
}

Validacao& Validacao::data(const QVariant& d, const QString& campo, bool obrigatoria)
{
    QDate x;
    // Only date and date-time values are read. A value of another type, text included, counts as
    // not filled in and passes unless the field is mandatory.
    if (d.metaType().id() == QMetaType::QDateTime)
        x = d.toDateTime().date();
    else if (d.metaType().id() == QMetaType::QDate)
        x = d.toDate();
    if (!x.isValid()) {
        if (obrigatoria)
            falhou(QStringLiteral("Campo %1 de preenchimento obrigatório.").arg(aspas(campo)));
        return *this;
    }
    // Both ends pass. The message spells the range out, so it has to follow data_minima() and
    // data_maxima().
    if (x < data_minima() || x > data_maxima())
        falhou(QStringLiteral("Data inválida em %1: %2. Informe uma data de 01/01/1900 a 31/12/2099.")
                   .arg(aspas(campo), x.toString(QStringLiteral("dd/MM/yyyy"))));
    return *this;
}

Validacao& Validacao::datas(const QVariantMap& cab)
{
    for (auto it = cab.cbegin(); it != cab.cend(); ++it) {
        const int t = it.value().metaType().id();
        // The map's key serves as the field name in the message, and values of other types are
        // passed over.
        if (t == QMetaType::QDate || t == QMetaType::QDateTime)
            data(it.value(), it.key());
    }
    return *this;
}

QString confere_linha(const Linha& l, const PermiteNegativo& permite, const RotulosDesconto& rotulos)
{
    Validacao v;
    v.numero(l.qtde, QStringLiteral("Qtde"), permite.qtde);
    v.numero(l.valor, QStringLiteral("Unitário"), permite.valor);
    v.percentual(l.descp, rotulos.percentual);
    // Quantity, price and percentage have to pass before the gross amount is worked out from the
    // line.
    if (!v.ok())
        return v.texto();
    // Stays empty when the multiplication overflows. A product that fits the type but not the
    // limit is caught by the range test further down, with the same message: 5,000,000 at
    // 5,000,000 each is 25,000,000,000,000.
    std::optional<Decimal> bruto;
    try {
        bruto = l.bruto();
    } catch (const std::overflow_error&) {
        // quantity and price each within range, their product not
    }
    if (!bruto)
        return acima_do_limite(QStringLiteral("Total"));
    // the total is stored from quantity and price, whatever total the line carries
    v.numero(*bruto, QStringLiteral("Total"), true);
    // The discount is held only against a gross amount of zero or more; on a gross of zero, a
    // positive discount is refused.
    if (!bruto->negativo())
        v.desconto(l.descv, *bruto, rotulos.valor);
    // Either permission is enough for a negative total, since one negative factor makes the
    // product negative.
    v.numero(l.total, QStringLiteral("Total"), permite.qtde || permite.valor);
    // The permissions for negatives do not extend to these charges.
    const std::pair<const char*, const Decimal*> encargos[] = {{"IPI", &l.ipi},       {"ICMS ST", &l.icmsst},
                                                               {"Frete", &l.frete},   {"Seguro", &l.seguro},
                                                               {"Outros", &l.outros}, {"II", &l.ii}};
    for (const auto& [campo, valor] : encargos)
        v.numero(*valor, QString::fromUtf8(campo));
    if (l.fator)
        v.numero(*l.fator, QStringLiteral("Fator de Conversão"));
    return v.texto();
}

Validacao& Validacao::linhas(const std::vector<Linha>& ls, const QString& tipo, const PermiteNegativo& permite)
{
    // Stops at the first line refused, and checks none when an earlier check in the chain has
    // failed. Positions in the message count from 1.
    for (size_t i = 0; i < ls.size() && ok(); ++i)
        if (const QString t = confere_linha(ls[i], permite); !t.isEmpty())
            falhou(QStringLiteral("%1 %2 (%3): %4").arg(tipo).arg(i + 1).arg(ls[i].codigo, t));
    return *this;
}

Validacao& Validacao::totais(const Totais& t)
{
    // Product and service sums may be negative; the document's final total, checked last, may not.
    numero(t.prod, QStringLiteral("Total dos Produtos"), true);
    numero(t.serv, QStringLiteral("Total dos Serviços"), true);
    percentual(t.descp, QStringLiteral("Desconto %"));
    // A negative sub-total counts as a base of 0, so a positive discount over it is refused.
    desconto(t.desc, money::max(t.sub, Decimal()), QStringLiteral("Desconto R$"));
    numero(t.acrp, QStringLiteral("Acréscimo %"));
    numero(t.acr, QStringLiteral("Acréscimo R$"));
    numero(t.frete, QStringLiteral("Frete"));
    numero(t.ipi, QStringLiteral("IPI"));
    numero(t.icmsst, QStringLiteral("ICMS ST"));
    numero(t.seguro, QStringLiteral("Seguro"));
    numero(t.outros, QStringLiteral("Outras Despesas"));
    numero(t.ii, QStringLiteral("Imposto de Importação"));
    numero(t.total, QStringLiteral("Total"));
    return *this;
}

Validacao& Validacao::plano(const std::vector<Parcela>& plano)
{
    for (const Parcela& p : plano) {
        // A parcel labelled "2/3" is reported as "Parcela 2/3", and its due date as "Parcela 2/3 -
        // Vencimento".
        const QString qual = QStringLiteral("Parcela ") + p.parcela;
        numero(Decimal::de_centavos(p.valor), qual);
        data(p.vencto, qual + QStringLiteral(" - Vencimento"));
    }
    return *this;
}

Validacao& Validacao::termo(const TermoPagto& t)
{
    // An empty answer from confere_termo means the term is accepted.
    return recusa(!confere_termo(t).isEmpty(), confere_termo(t));
}

void Validacao::exige() const
{
    if (!ok())
        throw db::Error(texto_);
}

} // namespace documentos
