#pragma once

#include "platform/money/Decimal.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>
#include <optional>
#include <variant>
#include <vector>

// A supplier's electronic invoice (NF-e) as its XML file writes it, layouts 4.00, 3.10 and 2.00.
// The file comes from outside: it is read without network, DTD or entities, within fixed limits,
// and every number is taken from its decimal text, exactly.
namespace nfe {

struct Icms
{
    QString cst;        // the CST, or the CSOSN of a Simples Nacional issuer
    bool csosn = false; // cst holds a CSOSN
    money::Decimal vBC, pICMS, vICMS, vBCST, pICMSST, vICMSST;
};

struct Ipi
{
    QString cst;
    money::Decimal vBC, pIPI, vIPI;
};

// PIS or COFINS: the percentage of a rate group; a group by quantity leaves base and rate 0.
struct Contribuicao
{
    QString cst;
    money::Decimal vBC, aliquota, valor;
};

struct Item
{
    int nItem = 0;
    QString cProd, xProd, ncm, cest, cfop, uCom;
    money::Decimal qCom, vUnCom, vProd, vFrete, vSeg, vDesc, vOutro;
    Icms icms;
    Ipi ipi;
    money::Decimal vII;
    Contribuicao pis, cofins;
};

struct Totais
{
    money::Decimal vBC, vICMS, vBCST, vST, vProd, vFrete, vSeg, vDesc, vII, vIPI, vPIS, vCOFINS, vOutro, vNF;
};

struct Duplicata
{
    QString nDup;
    QDate dVenc;
    money::Decimal vDup;
};

struct Emitente
{
    QString documento; // CNPJ or CPF digits, as written
    bool cpf = false;
    QString xNome, xFant, ie, im;
    QString xLgr, nro, xCpl, xBairro, cMun, xMun, uf, cep, cPais, xPais, fone;
};

// The buyer (`dest` with its `enderDest`): a CNPJ or CPF, or neither for a foreign buyer.
struct Destinatario
{
    QString documento; // CNPJ or CPF digits, as written; empty for a foreign buyer
    bool cpf = false;
    QString idEstrangeiro;
    QString xNome, ie, isuf, email;
    QString xLgr, nro, xCpl, xBairro, cMun, xMun, uf, cep, cPais, xPais, fone;
};

struct Nota
{
    QString versao; // the layout: "4.00", "3.10", "2.00"
    qint64 nNF = 0;
    int serie = 0;
    int modelo = 0;
    QDate emissao;            // as written, whatever its time zone
    QDate saida;              // empty when the file has none
    std::optional<QTime> horaSaida; // hSaiEnt (2.00) or the time of dhSaiEnt, as written
    QString natOp;
    std::optional<int> indPag; // 0, 1 or 2
    Emitente emitente;
    std::optional<Destinatario> destinatario; // none when the file has no dest group
    std::vector<Item> itens;
    Totais totais;
    std::optional<int> modFrete;
    QString transportadora; // the carrier's CNPJ or CPF; empty without one
    std::vector<Duplicata> duplicatas;
    QString chave; // chNFe of the authorisation; empty without protocol
};

// What a file may hold; past them it is refused whole.
struct Limites
{
    qint64 bytes = 10LL << 20;
    int itens = 990;
    int duplicatas = 120;
};

// The first invoice of an `nfeProc`, an `NFe` or a batch `enviNFe`; a refusal is the message to
// show, naming the field at fault.
std::variant<Nota, QString> le(const QByteArray& xml, const Limites& limites = {});
// The file's size is checked before it is read.
std::variant<Nota, QString> leArquivo(const QString& caminho, const Limites& limites = {});

// A number in the layout's decimal form: digits, an optional point and at most `casas` decimals,
// at most `inteiros` digits before it; no sign, no comma, no exponent.
std::optional<money::Decimal> decimal(QByteArrayView texto, int inteiros, int casas);

} // namespace nfe
