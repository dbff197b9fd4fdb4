#pragma once

#include "platform/money/Dinheiro.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <stdexcept>

// Bank slips (boletos) by the FEBRABAN rules and each bank's own: check digits, the bank's
// nosso-número field, the 25-digit free field, the 44-digit bar code and the 47-digit typed
// line. No tables and no widgets: the finance rules fill the inputs from the account and the
// receivable.
namespace boleto {

// A refusal in words for the user (an unknown bank, a number too long, a value out of range);
// whatever raised it has made nothing.
class Erro : public std::runtime_error
{
public:
    explicit Erro(const QString& mensagem) : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
    const QString& mensagem() const { return mensagem_; }

private:
    QString mensagem_;
};

enum class Layout { Cnab240, Cnab400 };

// The assignor's bank contract, as the issuing account keeps it (texts as typed; the rules take
// the digits they need).
struct Cedente
{
    QString agencia, agenciaDigito, conta, contaDigito;
    QString codigoCedente, convenio, modalidade, carteira, codigoTransmissao;
    QString nome, cnpjcpf;
    QString logradouro, numero, complemento, bairro, cidade, uf, cep;
};

// The two digit rules every bank builds on.
// FEBRABAN modulo 10: weights 2,1,2,1... from the right, a product's digits summed.
int modulo10(const QString& digitos);
// Sum of the digits weighted 2,3,...,pesoMaximo,2,3... from the right (modulo 11 rules take
// the remainder of it their own way).
int soma_pesos(const QString& digitos, int pesoMaximo = 9);

// Days since 07/10/1997, restarting at 1000 on 22/02/2025 after 9999 on 21/02/2025.
int fator_vencimento(const QDate& vencimento);

// Why a slip issued on `emissao` (none: today) cannot carry `vencimento` in its factor, or empty:
// a date before the factor's first day, or one a whole cycle of 9,000 days or more after the
// issue, which the bank reads as a day of the cycle it is in.
QString vencimento_fora_do_fator(const QDate& emissao, const QDate& vencimento);

// The 44 digits: bank, currency 9, general check digit, due-date factor, value in cents, free field.
// Refused when vencimento_fora_do_fator says why.
QString codigo_barras(const QString& banco, const QDate& emissao, const QDate& vencimento, money::Centavos valor,
                      const QString& campoLivre);
// The general check digit of the 43 other digits (modulo 11, 0, 10 and 11 become 1).
int digito_geral(const QString& barras43);
// The 47-digit typed line of a 44-digit bar code, and back.
QString linha_digitavel(const QString& barras);
QString barras_da_linha(const QString& linha);
// "00190.00009 01234.567004 ..." as printed.
QString formata_linha(const QString& linha);

// Accented Latin letters as their plain letters, anything else outside printable ASCII a blank:
// what banks read in names and addresses.
QString sem_acentos(const QString& texto);
// Only the digits 0 to 9 of a text.
QString digitos(const QString& texto);
// Whether a text holds a digit other than 0 to 9 (typed in full width, "２", of another script, or a
// superscript, circled or fraction figure, "²", "①", "½"):
// dropped, the bank would read another number.
bool outro_algarismo(const QString& texto);
// Refuses a number with a digit other than 0 to 9, naming its field ("CEP do sacado ACME").
void algarismos(const QString& texto, const QString& campo);
// The same for a field of digits alone (a CPF/CNPJ, a CEP, a branch, an account, a wallet): a
// letter is refused too, where dropping it would give the bank another number.
void so_algarismos(const QString& texto, const QString& campo);
// Refuses a code of letters and digits (a document number, a state) holding what the file cannot
// carry: a digit other than 0 to 9, or a character sem_acentos would leave as a blank.
void identificador(const QString& texto, const QString& campo);
// The digits of `texto` right-aligned in `n` places with zeros; refuses more digits than fit, and
// a digit other than 0 to 9.
QString zeros(const QString& texto, int n, const QString& campo);

// One bank's rules.
class Banco
{
public:
    virtual ~Banco() = default;
    virtual QString codigo() const = 0;      // "341"
    virtual QString digito() const = 0;      // the bank code's check digit: "341-7"
    virtual QString nome() const = 0;
    virtual bool temLayout(Layout l) const = 0;
    // The nosso-número field as printed on the slip ("109/00049083-2").
    virtual QString campoNossoNumero(const Cedente& c, qint64 nossoNumero, const QDate& emissao) const = 0;
    virtual QString campoLivre(const Cedente& c, qint64 nossoNumero, const QDate& emissao) const = 0;
    // The printed branch and assignor code ("0057 / 12345-7").
    virtual QString agenciaCodigo(const Cedente& c) const;

    // The printed field without punctuation, cut as the bank's return file names the title
    // (the matching key of a return).
    QString nossoNumeroCompleto(const QString& campo) const;
    // The key the return builds for a liquidation of this bank, from the title's nosso número
    // and wallet as the reader gives them.
    QString chaveLiquidacao(const Cedente& c, const QString& nossoNumero, const QString& carteira) const;
    QString chaveOutra(const QString& nossoNumero, const QString& carteira) const;
};

// Refuses an account whose numbers hold a digit other than 0 to 9, or a letter where the slip or
// the bank's file writes the field as digits, naming the field: dropping either would give the bank
// another number. Check digits keep their letters.
void confere_algarismos(const Banco& b, const Cedente& c);

// The bank of a FEBRABAN code, or a message naming the code.
const Banco& banco(const QString& codigo);
// The codes the system knows, in the table's order.
QStringList codigos_bancos();

// Every computed part of one slip.
struct Composicao
{
    QString campoNossoNumero;
    QString nossoNumeroCompleto;
    QString campoLivre;
    QString codigoBarras;
    QString linhaDigitavel;
};

Composicao compoe(const Banco& b, const Cedente& c, qint64 nossoNumero, const QDate& emissao, const QDate& vencimento,
                  money::Centavos valor);

} // namespace boleto
