#pragma once

// Shared by the CNAB writers and readers of this folder only.
#include "platform/boleto/cnab.h"

#include <QList>
#include <map>

namespace boleto::registro {

// One record being written: blanks, then each field at its 1-based position.
class Registro
{
public:
    explicit Registro(int tamanho) : d_(tamanho, ' ') {}

    // Text: upper case, without accents, left-aligned, cut to its width.
    Registro& a(int pos, int tam, const QString& texto)
    {
        const QByteArray t = sem_acentos(texto).toUpper().toLatin1().left(tam);
        d_.replace(pos - 1, t.size(), t);
        return *this;
    }
    // Number: right-aligned zeros; a value wider than its place is refused.
    Registro& z(int pos, int tam, qint64 valor, const char* campo = "valor")
    {
        return zs(pos, tam, QString::number(valor < 0 ? 0 : valor), campo);
    }
    Registro& zs(int pos, int tam, const QString& texto, const char* campo)
    {
        const QString d = zeros(texto, tam, QString::fromUtf8(campo));
        d_.replace(pos - 1, tam, d.toLatin1());
        return *this;
    }
    Registro& brancos(int pos, int tam)
    {
        d_.replace(pos - 1, tam, QByteArray(tam, ' '));
        return *this;
    }
    Registro& data(int pos, const QDate& d, bool quatro = true)
    {
        const QString t = d.isValid() ? d.toString(quatro ? QStringLiteral("ddMMyyyy") : QStringLiteral("ddMMyy"))
                                      : QString(quatro ? 8 : 6, QLatin1Char('0'));
        d_.replace(pos - 1, t.size(), t.toLatin1());
        return *this;
    }
    const QByteArray& bytes() const { return d_; }

private:
    QByteArray d_;
};

// One record being read, for messages that name its line.
class Leitor
{
public:
    Leitor(int linha, const QByteArray& d) : linha_(linha), d_(d) {}
    QString a(int pos, int tam) const { return QString::fromLatin1(d_.mid(pos - 1, tam)); }
    qint64 z(int pos, int tam, const char* campo) const
    {
        const QString t = a(pos, tam).trimmed();
        if (t.isEmpty())
            return 0;
        if (digitos(t) != t)
            falha(QStringLiteral("%1 inválido").arg(QString::fromUtf8(campo)));
        return t.toLongLong();
    }
    QDate data(int pos, bool quatro, const char* campo) const
    {
        const QString t = a(pos, quatro ? 8 : 6).trimmed();
        if (t.isEmpty() || t.count(QLatin1Char('0')) == t.size())
            return {};
        QDate d = QDate::fromString(t, quatro ? QStringLiteral("ddMMyyyy") : QStringLiteral("ddMMyy"));
        if (d.isValid() && !quatro && d.year() < 2000)
            d = d.addYears(100);
        if (!d.isValid())
            falha(QStringLiteral("%1 inválida").arg(QString::fromUtf8(campo)));
        return d;
    }
    [[noreturn]] void falha(const QString& motivo) const
    {
        throw Erro(QStringLiteral("Retorno inválido na linha %1: %2.").arg(linha_).arg(motivo));
    }
    int linha() const { return linha_; }

private:
    int linha_;
    QByteArray d_;
};

// A field of the assignor in a record, and what the account keeps for it.
struct CampoCedente
{
    int pos = 0, tam = 0;
    QString conta;
    QString nome; // for the message
};

// The same number, leading zeros aside; a file's field that is not all digits never matches.
inline bool mesmo_numero(const QString& arquivo, const QString& conta)
{
    auto sem_zeros = [](QString d) {
        while (d.startsWith(QLatin1Char('0')))
            d.remove(0, 1);
        return d;
    };
    return digitos(arquivo) == arquivo.trimmed() && sem_zeros(digitos(arquivo)) == sem_zeros(digitos(conta));
}

// Refuses a record whose assignor fields are not the account's.
inline void confere_campos(const Leitor& l, const std::vector<CampoCedente>& campos, const QString& oque)
{
    for (const CampoCedente& c : campos)
        if (!mesmo_numero(l.a(c.pos, c.tam), c.conta))
            l.falha(QStringLiteral("%1 de outro cedente (%2 %3, a conta tem %4)")
                        .arg(oque, c.nome, l.a(c.pos, c.tam).trimmed(), c.conta.trimmed()));
}

inline QString doc(const Pessoa& p) { return digitos(p.cnpjcpf); }

inline QString endereco(const Pessoa& p)
{
    QString e = p.logradouro.trimmed();
    if (!p.numero.trimmed().isEmpty())
        e += QStringLiteral(", ") + p.numero.trimmed();
    if (!p.complemento.trimmed().isEmpty())
        e += QLatin1Char(' ') + p.complemento.trimmed();
    return e;
}

inline QString campo_sem_pontos(QString v)
{
    for (QChar ch : {QLatin1Char('.'), QLatin1Char('-'), QLatin1Char('/'), QLatin1Char(' ')})
        v.remove(ch);
    return v;
}

// The FEBRABAN movement codes, which most banks share.
inline QString codigoMovimento(Movimento m)
{
    switch (m) {
    case Movimento::Registro: return QStringLiteral("01");
    case Movimento::Baixa: return QStringLiteral("02");
    case Movimento::AlteracaoVencimento: return QStringLiteral("06");
    }
    return QStringLiteral("01");
}

inline QString especie(const QString& e, const std::map<QString, QString>& codigos, const char* outros)
{
    const QString k = e.trimmed().isEmpty() ? QStringLiteral("DM") : e.trimmed().toUpper();
    auto it = codigos.find(k);
    return it == codigos.end() ? QString::fromLatin1(outros) : it->second;
}

// Itaú's own codes of the kinds of title, in both its layouts.
const std::map<QString, QString>& especies_itau();

inline QString descricao(const std::map<QString, QString>& tabela, const QString& codigo)
{
    auto it = tabela.find(codigo);
    return it != tabela.end() ? it->second : QStringLiteral("Ocorrência %1").arg(codigo);
}

// Santander's code of the layout for the wallet printed on the slip (101, 102, 201); a wallet of
// one digit is taken as the code itself.
QString carteira_santander(const Cedente& c, const std::map<QString, QString>& codigos, const char* cnab);
// The transmission code Santander gives the assignor for its files, in `tamanho` places.
QString transmissao_santander(const Cedente& c, int tamanho);

// The records of a return, each of the layout's length.
QList<QByteArray> linhas_de(const QByteArray& arquivo, int tamanho);

inline QByteArray junta(const QList<QByteArray>& linhas) { return linhas.join("\r\n") + "\r\n"; }

QByteArray remessa240(const Banco& b, const Cedente& c, const std::vector<TituloRemessa>& titulos, int seq,
                      const QDateTime& agora);
std::vector<TituloRetorno> retorno240(const QByteArray& arquivo, const Banco& b, const Cedente& c);
QByteArray remessa400(const Banco& b, const Cedente& c, const std::vector<TituloRemessa>& titulos, int seq,
                      const QDateTime& agora);
std::vector<TituloRetorno> retorno400(const QByteArray& arquivo, const Banco& b, const Cedente& c);

// The CNAB 400 of the banks other than Bradesco and Itaú.
QByteArray remessa400_outros(const Banco& b, const Cedente& c, const std::vector<TituloRemessa>& titulos, int seq,
                             const QDateTime& agora);

// How one bank's CNAB 400 return names the assignor, the title and its amounts.
struct Leiaute400
{
    std::vector<CampoCedente> header, detalhe;
    const char* tipoDetalhe = "1";
    int posNosso = 0, tamNosso = 0, posCarteira = 0, tamCarteira = 0;
    const char* liquidado = "06";
    const char* aposBaixa = nullptr;
    const char* semRegistro = nullptr;
    int posTarifa = 176, tamTarifa = 13;
    int posPago = 254;
    const std::map<QString, QString>* ocorrencias = nullptr;
    // the key the return gives from the number field as read (the field trimmed when null)
    QString (*nosso)(const QString& campo, const Cedente& c) = nullptr;
};
Leiaute400 leiaute400_outros(const Banco& b, const Cedente& c);

} // namespace boleto::registro
