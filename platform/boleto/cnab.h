#pragma once

#include "platform/boleto/boleto.h"

#include <QByteArray>
#include <QDateTime>
#include <vector>

// Remittance files and bank returns in the CNAB 240 and CNAB 400 layouts.
namespace boleto {

// What a remittance asks of the bank for one title.
enum class Movimento { Registro, AlteracaoVencimento, Baixa };

struct Pessoa
{
    QString nome, cnpjcpf, logradouro, numero, complemento, bairro, cidade, uf, cep;
    // by the length of the document's digits: more than 11 is a firm
    bool juridica() const { return digitos(cnpjcpf).size() > 11; }
};

struct TituloRemessa
{
    Movimento movimento = Movimento::Registro;
    qint64 nossoNumero = 0;
    QDate emissao, vencimento;
    money::Centavos valor;
    QString numeroDocumento;
    QString seuNumero;           // the receivable's id
    QString especie;             // "DM", "DS", "NP", "DV", "PD"
    bool aceite = false;
    money::Centavos moraDiaria;  // a day's interest in money
    int multaCentesimos = 0;     // fine in hundredths of a percent
    int diasProtesto = 0;        // 0: no protest
    Pessoa sacado;
    Pessoa avalista;             // empty name: none
};

// The whole file, lines ending in CR LF. `sequencia` is the account's general counter.
// A layout the bank lacks, a field too long for its place: a message, nothing made.
QByteArray gera_remessa(const Banco& b, Layout l, const Cedente& c, const std::vector<TituloRemessa>& titulos,
                        int sequencia, const QDateTime& agora);

// "cb" + ddmm + the day's counter in at least two digits + ".rem"; Sicredi: assignor code,
// month code, day, and ".CRM" for the day's first file, ".RM2" onwards for the next.
QString nome_remessa(const Banco& b, const Cedente& c, const QDate& dia, int contadorDia);

// Whose a remittance file is, by its header line. No bank's file name carries the year or the
// account, and accounts of two banks may share a folder: a file of another account, or of another
// remittance of the account, may have the name.
enum class DonoRemessa
{
    OutraConta,   // another bank or assignor (bank code, assignor code or agreement), or no remittance header
    OutraRemessa, // the account's, made on another day (year included) or, where the header carries it, of another sequence
    EstaRemessa   // the account's remittance made on `dia` with the general sequence `sequencia`
};
DonoRemessa remessa_confere(const QByteArray& arquivo, const Banco& b, const Cedente& c, const QDate& dia, int sequencia);

// The occurrence kinds a return reports, as the liquidation cares.
enum class Ocorrencia { Liquidado, LiquidadoAposBaixaOuNaoRegistro, LiquidadoSemRegistro, Outra };

struct TituloRetorno
{
    int linha = 0;                 // of the record that names the title
    QString nossoNumero, carteira; // as the bank keys the title (see Banco::chaveLiquidacao)
    Ocorrencia tipo = Ocorrencia::Outra;
    QString codigo, descricao;     // the bank's occurrence code and its words
    QDate data;
    money::Centavos valorRecebido, valorDespesaCobranca, valorDocumento;

    bool liquidacao() const { return tipo != Ocorrencia::Outra; }
};

// Refuses an account without the fields its bank's return names the assignor by (branch, account
// number and the assignor code; Banco do Brasil's agreement; Itaú's branch and account alone).
void confere_cedente(const Banco& b, const Cedente& c);

// Reads a return of the account's bank and layout, against the account's assignor fields. A line of another length or of an unknown
// type, a missing trailer, a header of another bank or another assignor: a message naming the
// line, and no title at all.
std::vector<TituloRetorno> le_retorno(const QByteArray& arquivo, const Banco& b, Layout l, const Cedente& c);

} // namespace boleto
