#include "fiscal/sintegra/sintegra.h"
#include "platform/ini/Gravacao.h"

#include "fiscal/livros/livros.h"

#include <QSaveFile>
#include <algorithm>
#include <map>
#include <set>

using namespace Qt::StringLiterals;

namespace sintegra {

namespace {

constexpr int kLargura = 126;

using livros::digitos;

QString outros_algarismos(const QString& campo, const QString& onde, const QString& valor)
{
    return u"O campo %1 do %2 tem algarismos que não são de 0 a 9 (valor %3). Corrija o valor antes de gerar o arquivo."_s
        .arg(campo, onde, valor.trimmed());
}

// One line of fixed-width fields; `onde` names the record and document for a refusal.
class Linha
{
public:
    Linha(const QString& tipo, const QString& onde) : onde_(onde) { l_ = tipo; }
    // a code of digits kept as text (NCM) is named, so that one typed in other digits is refused
    Linha& x(const QString& v, int largura, const QString& campo = {})
    {
        if (!campo.isEmpty() && livros::outro_algarismo(v))
            throw Recusa(outros_algarismos(campo, onde_, v));
        // cut by what the file holds: one byte per character
        const QString t = livros::texto_latin1(v).left(largura);
        l_ += t.leftJustified(largura, u' ');
        return *this;
    }
    // a code of digits (NCM) as its digits, never cut: a shorter one is another code
    Linha& codigo(const QString& campo, const QString& v, int largura)
    {
        if (livros::outro_algarismo(v))
            throw Recusa(outros_algarismos(campo, onde_, v));
        const QString d = digitos(v);
        if (d.size() > largura)
            throw Recusa(u"O campo %1 do %2 tem mais de %3 dígitos (valor %4). Corrija o valor antes de gerar o arquivo."_s.arg(
                campo, onde_).arg(largura).arg(v.trimmed()));
        l_ += d.leftJustified(largura, u' ');
        return *this;
    }
    // a state registration is never cut: a shorter one is another firm's
    Linha& ie(const QString& v)
    {
        const QString t = livros::texto_latin1(v);
        if (t.size() > 14)
            throw Recusa(estouro(u"Inscrição Estadual"_s, v));
        l_ += t.leftJustified(14, u' ');
        return *this;
    }
    // digits of a text (CNPJ, postcode, phone), zero-filled, its punctuation dropped
    Linha& n(const QString& campo, const QString& v, int largura)
    {
        if (livros::outro_algarismo(v))
            throw Recusa(outros_algarismos(campo, onde_, v));
        const QString d = digitos(v);
        if (d.size() > largura)
            throw Recusa(estouro(campo, v));
        l_ += d.rightJustified(largura, u'0');
        return *this;
    }
    Linha& v(const QString& campo, const Decimal& valor, int largura, int casas)
    {
        if (valor.negativo())
            throw Recusa(estouro(campo, valor.curto()));
        QString t = valor.texto(casas);
        t.remove(u',');
        if (t.size() > largura)
            throw Recusa(estouro(campo, valor.curto()));
        l_ += t.rightJustified(largura, u'0');
        return *this;
    }
    Linha& d(const QDate& data)
    {
        l_ += data.isValid() ? data.toString(u"yyyyMMdd"_s) : u"00000000"_s;
        return *this;
    }
    Linha& doc(const QString& campo, const QString& numero, int largura)
    {
        l_ += numero_documento(numero, largura, onde_, campo);
        return *this;
    }
    Linha& brancos(int largura)
    {
        l_ += QString(largura, u' ');
        return *this;
    }
    QString fim() const
    {
        // a record whose fields were not 126 wide is the writer's own fault, never the user's
        Q_ASSERT(l_.size() == kLargura);
        return l_;
    }

private:
    QString estouro(const QString& campo, const QString& valor) const
    {
        return u"O campo %1 do %2 não cabe no arquivo Sintegra (valor %3)."_s.arg(campo, onde_, valor);
    }
    QString onde_;
    QString l_;
};

QString documento(const QString& tipo, const QString& modelo, const QString& serie, const QString& numero)
{
    return u"registro %1 da nota fiscal %2 (modelo %3, série %4)"_s.arg(tipo, numero, modelo, serie);
}

} // namespace

QString numero_documento(const QString& numero, int largura, const QString& documento, const QString& campo)
{
    if (livros::outro_algarismo(numero))
        throw Recusa(outros_algarismos(campo, documento, numero));
    const QString d = digitos(numero);
    if (d.size() <= largura)
        return d.rightJustified(largura, u'0');
    const QString cortado = d.left(d.size() - largura);
    if (cortado.count(u'0') != cortado.size())
        throw Recusa(u"O campo %1 do %2 não cabe no arquivo Sintegra (valor %3)."_s.arg(campo, documento, numero));
    return d.right(largura);
}

QStringList linhas(const Arquivo& a)
{
    QStringList r;
    const R10& k = a.r10;
    r << Linha(u"10"_s, u"registro 10"_s)
             .n(u"CNPJ"_s, k.cnpj, 14)
             .ie(k.ie)
             .x(k.razao, 35)
             .x(k.municipio, 30)
             .x(k.uf, 2)
             .n(u"Fax"_s, k.fax, 10)
             .d(k.inicio)
             .d(k.fim)
             .x(k.convenio, 1)
             .x(k.natureza, 1)
             .x(k.finalidade, 1)
             .fim();
    const R11& e = a.r11;
    r << Linha(u"11"_s, u"registro 11"_s)
             .x(e.logradouro, 34)
             .n(u"Número"_s, e.numero, 5)
             .x(e.complemento, 22)
             .x(e.bairro, 15)
             .n(u"CEP"_s, e.cep, 8)
             .x(e.contato, 28)
             .n(u"Telefone"_s, e.telefone, 12)
             .fim();
    std::map<QString, int> porTipo;
    for (const R50& x : a.r50) {
        r << Linha(u"50"_s, documento(u"50"_s, x.modelo, x.serie, x.numero))
                 .n(u"CNPJ"_s, x.cnpj, 14)
                 .ie(x.ie)
                 .d(x.data)
                 .x(x.uf, 2)
                 .n(u"Modelo"_s, x.modelo, 2)
                 .x(x.serie, 3)
                 .doc(u"Número"_s, x.numero, 6)
                 .n(u"CFOP"_s, x.cfop, 4)
                 .x(x.emitente, 1)
                 .v(u"Valor Total"_s, x.total, 13, 2)
                 .v(u"Base de Cálculo do ICMS"_s, x.base, 13, 2)
                 .v(u"Valor do ICMS"_s, x.icms, 13, 2)
                 .v(u"Isenta ou Não Tributada"_s, x.isenta, 13, 2)
                 .v(u"Outras"_s, x.outras, 13, 2)
                 .v(u"Alíquota"_s, x.aliquota, 4, 2)
                 .x(x.situacao, 1)
                 .fim();
        ++porTipo[u"50"_s];
    }
    for (const R51& x : a.r51) {
        r << Linha(u"51"_s, documento(u"51"_s, QString(), x.serie, x.numero))
                 .n(u"CNPJ"_s, x.cnpj, 14)
                 .ie(x.ie)
                 .d(x.data)
                 .x(x.uf, 2)
                 .x(x.serie, 3)
                 .doc(u"Número"_s, x.numero, 6)
                 .n(u"CFOP"_s, x.cfop, 4)
                 .v(u"Valor Total"_s, x.total, 13, 2)
                 .v(u"Valor do IPI"_s, x.ipi, 13, 2)
                 .v(u"Isenta ou Não Tributada"_s, x.isenta, 13, 2)
                 .v(u"Outras"_s, x.outras, 13, 2)
                 .brancos(20)
                 .x(x.situacao, 1)
                 .fim();
        ++porTipo[u"51"_s];
    }
    for (const R54& x : a.r54) {
        r << Linha(u"54"_s, documento(u"54"_s, x.modelo, x.serie, x.numero))
                 .n(u"CNPJ"_s, x.cnpj, 14)
                 .n(u"Modelo"_s, x.modelo, 2)
                 .x(x.serie, 3)
                 .doc(u"Número"_s, x.numero, 6)
                 .n(u"CFOP"_s, x.cfop, 4)
                 .x(x.cst, 3)
                 .n(u"Número do Item"_s, QString::number(x.item), 3)
                 .x(x.codigo, 14)
                 .v(u"Quantidade"_s, x.qtd, 11, 3)
                 .v(u"Valor do Produto"_s, x.valor, 12, 2)
                 .v(u"Valor do Desconto"_s, x.desconto, 12, 2)
                 .v(u"Base de Cálculo do ICMS"_s, x.base, 12, 2)
                 .v(u"Base de Cálculo do ICMS ST"_s, x.base_st, 12, 2)
                 .v(u"Valor do IPI"_s, x.ipi, 12, 2)
                 .v(u"Alíquota do ICMS"_s, x.aliquota, 4, 2)
                 .fim();
        ++porTipo[u"54"_s];
    }
    for (const R70& x : a.r70) {
        r << Linha(u"70"_s, documento(u"70"_s, x.modelo, x.serie, x.numero))
                 .n(u"CNPJ"_s, x.cnpj, 14)
                 .ie(x.ie)
                 .d(x.data)
                 .x(x.uf, 2)
                 .n(u"Modelo"_s, x.modelo, 2)
                 .x(x.serie, 1)
                 .x(x.subserie, 2)
                 .doc(u"Número"_s, x.numero, 6)
                 .n(u"CFOP"_s, x.cfop, 4)
                 .v(u"Valor Total"_s, x.total, 13, 2)
                 .v(u"Base de Cálculo do ICMS"_s, x.base, 14, 2)
                 .v(u"Valor do ICMS"_s, x.icms, 14, 2)
                 .v(u"Isenta ou Não Tributada"_s, x.isenta, 14, 2)
                 .v(u"Outras"_s, x.outras, 14, 2)
                 .n(u"CIF/FOB"_s, x.cif_fob, 1)
                 .x(x.situacao, 1)
                 .fim();
        ++porTipo[u"70"_s];
    }
    for (const R74& x : a.r74) {
        r << Linha(u"74"_s, u"registro 74 do produto %1"_s.arg(x.codigo))
                 .d(x.data)
                 .x(x.codigo, 14)
                 .v(u"Quantidade"_s, x.qtd, 13, 3)
                 .v(u"Valor do Produto"_s, x.valor, 13, 2)
                 .x(x.posse, 1)
                 .n(u"CNPJ do Possuidor"_s, x.cnpj, 14)
                 .ie(x.ie)
                 .x(x.uf, 2)
                 .brancos(45)
                 .fim();
        ++porTipo[u"74"_s];
    }
    std::vector<const R75*> r75;
    std::set<QString> vistos;
    for (const R75& x : a.r75)
        if (vistos.insert(x.codigo.trimmed()).second)
            r75.push_back(&x);
    std::stable_sort(r75.begin(), r75.end(), [](const R75* p, const R75* q) { return p->codigo.trimmed() < q->codigo.trimmed(); });
    for (const R75* x : r75) {
        r << Linha(u"75"_s, u"registro 75 do produto %1"_s.arg(x->codigo))
                 .d(x->inicio)
                 .d(x->fim)
                 .x(x->codigo, 14)
                 .codigo(u"Código NCM"_s, x->ncm, 8)
                 .x(x->descricao, 53)
                 .x(x->unidade, 6)
                 .v(u"Alíquota do IPI"_s, x->aliq_ipi, 5, 2)
                 .v(u"Alíquota do ICMS"_s, x->aliq_icms, 4, 2)
                 .v(u"Redução da Base"_s, x->reducao, 5, 2)
                 .v(u"Base de Cálculo do ICMS ST"_s, x->base_st, 13, 2)
                 .fim();
        ++porTipo[u"75"_s];
    }
    // record 90: the counts per type, nine to a line, the total "99" last; the last column tells
    // how many records 90 there are
    QStringList pares;
    for (const auto& [tipo, n] : porTipo)
        pares << tipo + QString::number(n).rightJustified(8, u'0');
    const int n90 = int(pares.size() + 1 + 8) / 9;
    pares << u"99"_s + QString::number(r.size() + n90).rightJustified(8, u'0');
    for (int i = 0; i < n90; ++i) {
        QString l = u"90"_s + digitos(a.r10.cnpj).rightJustified(14, u'0') + a.r10.ie.trimmed().left(14).leftJustified(14, u' ');
        l += pares.mid(i * 9, 9).join(QString());
        l = l.leftJustified(kLargura - 1, u' ') + QString::number(n90);
        r << l;
    }
    return r;
}

QByteArray bytes(const QStringList& linhas)
{
    QByteArray r;
    for (const QString& l : linhas) {
        r += l.toLatin1();
        r += "\r\n";
    }
    return r;
}

std::optional<QString> grava(const QString& caminho, const QStringList& linhas)
{
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly))
        return ini::nao_gravou(f, caminho);
    f.write(bytes(linhas));
    if (!f.commit())
        return ini::nao_gravou(f, caminho);
    return std::nullopt;
}

} // namespace sintegra
