#include "quotes/impressao/cupom_texto.h"

#include "core/documentos/linhas.h"

namespace cupom {

QString centro(const QString& t, int w) { return textprint::fitCentre(t, w); }
QString esquerda(const QString& t, int n) { return textprint::fitLeft(t, n); }
QString direita(const QString& t, int n) { return textprint::fitRight(t, n); }
QString regra(int w) { return QString(std::max(0, w), u'='); }
QString sem_acentos(const QString& t) { return textprint::plain(t); }

QString valor(const money::Decimal& v) { return QStringLiteral("R$ ") + v.texto(2); }
QString valor(const QVariant& armazenado) { return valor(documentos::decimal(armazenado)); }

QString quantidade(const QVariant& armazenado)
{
    if (armazenado.isNull() || !armazenado.isValid() || armazenado.toString().isEmpty())
        return {};
    return documentos::decimal(armazenado).curto();
}

// a width the settings leave empty or absurd still prints something readable
Recibo::Recibo(int w) : w_(w > 0 ? w : 40), job_(w_, 0) {}

Recibo& Recibo::linha(const QString& t)
{
    if (!t.isEmpty())
        job_.print(0, t);
    job_.endLine();
    return *this;
}

Recibo& Recibo::centrada(const QString& t)
{
    for (const QString& l : textprint::fitCentreLines(t, w_))
        linha(l);
    return *this;
}

Recibo& Recibo::partes(const std::vector<std::pair<QString, int>>& textos)
{
    textprint::printInShares(job_, textos);
    job_.endLine();
    return *this;
}

Recibo& Recibo::vazias(int n)
{
    for (int i = 0; i < n; ++i)
        linha();
    return *this;
}

} // namespace cupom
