#pragma once

#include "platform/money/Decimal.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>
#include <vector>

// The Sintegra file (ICMS agreement 57/95) from typed records: 126-character lines with CR LF,
// numbers zero-filled with implied decimals, texts blank-filled, dates AAAAMMDD, records sorted by
// type (in the order given within a type) and closed by record 90 with the counts. Reads no
// database.
namespace sintegra {

using money::Decimal;

// A value that does not fit its field: the run stops naming the document and the field.
class Recusa : public std::runtime_error
{
public:
    explicit Recusa(const QString& m) : std::runtime_error(m.toStdString()), mensagem(m) {}
    QString mensagem;
};

struct R10
{
    QString cnpj, ie, razao, municipio, uf, fax;
    QDate inicio, fim;
    QString convenio = QStringLiteral("3"), natureza = QStringLiteral("3"), finalidade = QStringLiteral("1");
};

struct R11
{
    QString logradouro, numero, complemento, bairro, cep, contato, telefone;
};

struct R50
{
    QString cnpj, ie;
    QDate data;
    QString uf, modelo, serie, numero, cfop, emitente;
    Decimal total, base, icms, isenta, outras, aliquota;
    QString situacao = QStringLiteral("N");
};

struct R51
{
    QString cnpj, ie;
    QDate data;
    QString uf, serie, numero, cfop;
    Decimal total, ipi, isenta, outras;
    QString situacao = QStringLiteral("N");
};

struct R54
{
    QString cnpj, modelo, serie, numero, cfop, cst;
    int item = 0;
    QString codigo;
    Decimal qtd, valor, desconto, base, base_st, ipi, aliquota;
};

struct R70
{
    QString cnpj, ie;
    QDate data;
    QString uf, modelo, serie, subserie, numero, cfop;
    Decimal total, base, icms, isenta, outras;
    QString cif_fob = QStringLiteral("0");
    QString situacao = QStringLiteral("N");
};

struct R74
{
    QDate data;
    QString codigo;
    Decimal qtd, valor;
    QString posse = QStringLiteral("1"), cnpj, ie, uf;
};

struct R75
{
    QDate inicio, fim;
    QString codigo, ncm, descricao, unidade;
    Decimal aliq_ipi, aliq_icms, reducao, base_st;
};

struct Arquivo
{
    R10 r10;
    R11 r11;
    std::vector<R50> r50;
    std::vector<R51> r51;
    std::vector<R54> r54;
    std::vector<R70> r70;
    std::vector<R74> r74;
    // one per code, the first kept, written in code order
    std::vector<R75> r75;
};

// The file's lines without their line ends. Throws Recusa for a value that does not fit.
QStringList linhas(const Arquivo& a);
QByteArray bytes(const QStringList& linhas);
std::optional<QString> grava(const QString& caminho, const QStringList& linhas);

// The last `largura` digits of a document number; Recusa naming `documento` and `campo` when a
// digit other than a zero would be dropped.
QString numero_documento(const QString& numero, int largura, const QString& documento, const QString& campo);

} // namespace sintegra
