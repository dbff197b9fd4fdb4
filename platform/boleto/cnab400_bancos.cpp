/*
 * Builds the CNAB 400 remittance file of five banks and describes how their return files are to be
 * read. remessa400_outros writes a header, one detail per title and a trailer, each a 400-byte
 * Registro whose last six bytes carry a running number. The bank's code picks the branch in each
 * step, and the final else takes whatever code was not named before it, so another bank needs its
 * own branch ahead of it. Fields are written over blanks and a later write wins, which makes the
 * order of calls matter. leiaute400_outros hands a reader the positions, codes and description
 * table of the same bank. An account or title that does not fit its layout raises Erro, and no
 * partial file is returned.
 */
#include "platform/boleto/cnab_registro.h"

// CNAB 400 of Banco do Brasil (agreements of 7 digits), Santander, Banrisul, Caixa and Sicoob,
// each in the positions its bank publishes.
namespace boleto::registro {

namespace c400b {

bool e(const Banco& b, const char* codigo) { return b.codigo() == QLatin1String(codigo); }

// Only the digits count, so "1.234.567" passes as 1234567. The length is checked here because the
// positions written in the header and detail, and the cut of the number in the return, rely on
// exactly seven.
QString convenioBB(const Cedente& c)
{
    const QString v = digitos(c.convenio);
    if (v.size() != 7)
        throw Erro(QStringLiteral("O CNAB 400 do Banco do Brasil é o do convênio de 7 dígitos; a conta tem o convênio \"%1\".")
                       .arg(c.convenio));
    return v;
}

// Banrisul's beneficiary code as the bank gives it: the seven digits and their two check digits.
QString beneficiarioBanrisul(const Cedente& c)
{
    // The nine digits fill the whole field in header and detail, so a code given without its check
    // digits is refused rather than padded into another beneficiary's number.
    const QString v = digitos(c.codigoCedente);
    if (v.size() != 9)
        throw Erro(QStringLiteral("O código do beneficiário do Banrisul \"%1\" deve ter 9 dígitos: os 7 do código e os 2 de "
                                  "controle, como o banco o informa.")
                       .arg(c.codigoCedente.trimmed()));
    return v;
}

// Sicoob's client code carries its check digit last.
QString clienteSicoob(const Cedente& c) { return zeros(c.codigoCedente, 9, QStringLiteral("Código do cliente")); }

// Santander's wallet code of this layout (108) for the wallet printed on the slip.
QString carteiraSantander(const Cedente& c)
{
    // The detail later compares the result with "5", which wallet 101 gives here and which an
    // account may also hold directly as its one-digit wallet.
    static const std::map<QString, QString> m{{"101", "5"}, {"102", "4"}, {"201", "6"}};
    return carteira_santander(c, m, "400");
}

// The same twenty places go into the header at 27 and into each detail at 18.
QString transmissaoSantander(const Cedente& c) { return transmissao_santander(c, 20); }

// Kinds other than these three get "99" from the caller, and an empty kind counts as DM. The codes
// differ by bank: DS is 12, 06, 03 or 04. The maps are static, so the returned reference stays
// valid after the call.
const std::map<QString, QString>& especies(const Banco& b)
{
    static const std::map<QString, QString> bb{{"DM", "01"}, {"NP", "02"}, {"DS", "12"}};
    static const std::map<QString, QString> santander{{"DM", "01"}, {"NP", "02"}, {"DS", "06"}};
    static const std::map<QString, QString> caixa{{"DM", "01"}, {"NP", "02"}, {"DS", "03"}};
    static const std::map<QString, QString> banrisul{{"DM", "01"}, {"NP", "02"}, {"DS", "04"}};
    if (e(b, "033"))
        return santander;
    if (e(b, "104"))
        return caixa;
    if (e(b, "041"))
        return banrisul;
    return bb; // 001 and 756
}

// The number as the bank's slip prints it, less dots, dashes, slashes and spaces. Its length
// depends on the bank, and each branch of detalhe cuts or pads it to its own field.
QString nossoCampo(const Banco& b, const Cedente& c, const TituloRemessa& t)
{
    return campo_sem_pontos(b.campoNossoNumero(c, t.nossoNumero, t.emissao));
}

// What the header carries after the common start.
void header(const Banco& b, const Cedente& c, int seq, const QDate& hoje, Registro& h)
{
    // The running number at 395 is left to the caller. The file sequence is written only for Banco
    // do Brasil and Sicoob, at 101, and for Caixa, at 390.
    h.a(1, 1, QStringLiteral("0")).a(2, 1, QStringLiteral("1")).a(3, 7, QStringLiteral("REMESSA"));
    if (e(b, "001")) {
        h.a(10, 2, QStringLiteral("01")).a(12, 8, QStringLiteral("COBRANCA")).zs(27, 4, c.agencia, "Agência")
            .a(31, 1, c.agenciaDigito.trimmed()).zs(32, 8, c.conta, "Conta").a(40, 1, c.contaDigito.trimmed()).z(41, 6, 0)
            .a(47, 30, c.nome).a(77, 18, QStringLiteral("001BANCODOBRASIL")).data(95, hoje, false)
            .z(101, 7, seq, "sequência da remessa").a(130, 7, convenioBB(c));
    } else if (e(b, "033")) {
        h.a(10, 2, QStringLiteral("01")).a(12, 15, QStringLiteral("COBRANCA")).a(27, 20, transmissaoSantander(c))
            .a(47, 30, c.nome).a(77, 3, QStringLiteral("033")).a(80, 15, QStringLiteral("SANTANDER")).data(95, hoje, false)
            .z(101, 16, 0).z(392, 3, 0);
    } else if (e(b, "041")) {
        // Positions 10 to 26 stay blank for this bank, where the other four write the service code
        // and name.
        h.zs(27, 4, c.agencia, "Agência").a(31, 9, beneficiarioBanrisul(c)).a(47, 30, c.nome)
            .a(77, 3, QStringLiteral("041")).a(80, 8, QStringLiteral("BANRISUL")).data(95, hoje, false);
    } else if (e(b, "104")) {
        h.a(10, 2, QStringLiteral("01")).a(12, 15, QStringLiteral("COBRANCA")).zs(27, 4, c.agencia, "Agência")
            .zs(31, 6, c.codigoCedente, "Código do beneficiário").a(47, 30, c.nome).a(77, 3, QStringLiteral("104"))
            .a(80, 15, QStringLiteral("C ECON FEDERAL")).data(95, hoje, false).z(390, 5, seq, "sequência da remessa");
    } else { // 756
        // The padded nine digits are split in two fields: 1234567 becomes 001234567, written as
        // 00123456 at 32 and 7 at 40. The return's header is compared with the same first eight.
        const QString cli = clienteSicoob(c);
        h.a(10, 2, QStringLiteral("01")).a(12, 8, QStringLiteral("COBRANCA")).zs(27, 4, c.agencia, "Agência")
            .a(31, 1, c.agenciaDigito.trimmed()).a(32, 8, cli.left(8)).a(40, 1, cli.right(1)).a(47, 30, c.nome)
            .a(77, 18, QStringLiteral("756BANCOOBCED")).data(95, hoje, false).z(101, 7, seq, "sequência da remessa");
    }
}

// The title's terms, where the banks agree on the place.
void termos(const Banco& b, const TituloRemessa& t, Registro& d)
{
    // The zeros from 174 to 218 are defaults that a bank's branch may overwrite afterwards. The
    // payer's document goes with its type, 2 for a company and 1 for a person, right-aligned in
    // fourteen places.
    d.a(109, 2, codigoMovimento(t.movimento)).a(111, 10, t.numeroDocumento).data(121, t.vencimento, false)
        .z(127, 13, t.valor.valor(), "valor do título").a(140, 3, b.codigo()).a(148, 2, especie(t.especie, especies(b), "99"))
        .data(151, t.emissao, false).z(174, 6, 0).z(180, 13, 0).z(193, 13, 0).z(206, 13, 0)
        .z(219, 2, t.sacado.juridica() ? 2 : 1).zs(221, 14, doc(t.sacado), "CNPJ/CPF do sacado")
        .zs(327, 8, t.sacado.cep, "CEP do sacado").a(335, 15, t.sacado.cidade).a(350, 2, t.sacado.uf);
}

// Writes what the banks share first and the bank's own fields after it, leaving 395 to 400 for the
// caller. The order must stay: Banrisul blanks the assignor's document and Sicoob rewrites 193 to
// 205, and both would be undone if the shared part came last.
Registro detalhe(const Banco& b, const Cedente& c, const TituloRemessa& t)
{
    const QString cnpj = digitos(c.cnpjcpf);
    // A CNPJ has 14 digits and a CPF 11, so anything longer than 11 is marked as a company.
    const int tipoInsc = cnpj.size() > 11 ? 2 : 1;
    const bool aceite = t.aceite;
    // Decides the instruction code at 157 in the branches that have one for protest; the number of
    // days is written in a field of its own near the end of the record.
    const bool protesto = t.diasProtesto > 0;
    Registro d(400);
    d.z(2, 2, tipoInsc).zs(4, 14, cnpj, "CNPJ/CPF do cedente");
    termos(b, t, d);
    if (e(b, "001")) {
        // The seventeen places at 64 begin with the agreement on the way back: the return's reader
        // drops as many leading characters as the agreement has digits.
        const QString nn = nossoCampo(b, c, t);
        d.a(1, 1, QStringLiteral("7")).zs(18, 4, c.agencia, "Agência").a(22, 1, c.agenciaDigito.trimmed())
            .zs(23, 8, c.conta, "Conta").a(31, 1, c.contaDigito.trimmed()).a(32, 7, convenioBB(c)).a(39, 25, t.seuNumero)
            .zs(64, 17, nn, "Nosso número").z(81, 2, 0).z(83, 2, 0).zs(92, 3, c.modalidade, "Variação").z(95, 1, 0)
            .z(96, 6, 0).zs(107, 2, c.carteira, "Carteira").z(143, 4, 0).a(150, 1, aceite ? QStringLiteral("A") : QStringLiteral("N"))
            .a(157, 2, protesto ? QStringLiteral("06") : QStringLiteral("00")).a(159, 2, QStringLiteral("00"))
            .z(161, 13, t.moraDiaria.valor(), "mora diária").a(235, 37, t.sacado.nome).a(275, 40, endereco(t.sacado))
            .a(315, 12, t.sacado.bairro).a(352, 40, t.avalista.nome).z(392, 2, t.diasProtesto, "dias de protesto");
    } else if (e(b, "033")) {
        const QString nn = nossoCampo(b, c, t); // twelve digits and the check digit: this layout keeps seven and it
        // The first five of the thirteen digits are dropped, so they must be zeros or two titles
        // could share a number. 0000000012345 is written as 00012345, and the return's reader pads
        // it back to thirteen.
        if (nn.left(5) != QLatin1String("00000"))
            throw Erro(QStringLiteral("O nosso número %1 excede os 7 dígitos do CNAB 400 do Santander.").arg(t.nossoNumero));
        const QString cart = carteiraSantander(c);
        // The fine goes only with the registration of a title. Otherwise its code, rate and date
        // are all zeros, since data() writes an invalid date as zeros.
        const bool multa = t.movimento == Movimento::Registro && t.multaCentesimos > 0;
        // Padded first so that its last digit can be taken safely even from a short account.
        // Account 1234567 with digit 8 puts "78" at 384.
        const QString conta = zeros(c.conta, 8, QStringLiteral("Conta"));
        d.a(1, 1, QStringLiteral("1")).a(18, 20, transmissaoSantander(c)).a(38, 25, t.seuNumero).a(63, 8, nn.right(8))
            .z(71, 6, 0).a(78, 1, multa ? QStringLiteral("4") : QStringLiteral("0")).z(79, 4, multa ? t.multaCentesimos : 0, "multa")
            .z(83, 2, 0).z(85, 13, 0).data(102, multa ? t.vencimento : QDate(), false).a(108, 1, cart)
            .a(150, 1, aceite ? QStringLiteral("A") : QStringLiteral("N"))
            .a(157, 2, protesto ? QStringLiteral("06") : QStringLiteral("00")).a(159, 2, QStringLiteral("00"))
            .z(161, 13, t.moraDiaria.valor(), "mora diária").a(235, 40, t.sacado.nome).a(275, 40, endereco(t.sacado))
            .a(315, 12, t.sacado.bairro).a(352, 30, t.avalista.nome).a(383, 1, QStringLiteral("I"))
            .a(384, 2, conta.right(1) + c.contaDigito.trimmed().left(1)).z(392, 2, t.diasProtesto, "dias de protesto");
        // Only this wallet code names the agency with its digit, as 12345 for agency 1234-5; the
        // others need zeros in the same five places.
        if (cart == QLatin1String("5"))
            d.zs(143, 5, digitos(c.agencia) + digitos(c.agenciaDigito), "Agência");
        else
            d.z(143, 5, 0);
    } else if (e(b, "041")) {
        const QString nn = nossoCampo(b, c, t);
        // Blanks 2 to 17, where the assignor's document type and number were written for all
        // banks. The fine goes with one decimal in three places: 200 hundredths of a percent is
        // 2.0%, written 020. The days of protest sit at 370 here, not at 392.
        d.a(1, 1, QStringLiteral("1")).brancos(2, 16).zs(18, 4, c.agencia, "Agência")
            .a(22, 9, beneficiarioBanrisul(c)).a(38, 25, t.seuNumero).a(63, 10, nn).a(108, 1, QStringLiteral("1"))
            .a(150, 1, aceite ? QStringLiteral("A") : QStringLiteral("N"))
            .a(157, 2, protesto ? QStringLiteral("09") : QStringLiteral("00")).a(159, 2, QStringLiteral("00"))
            .a(161, 1, QStringLiteral("0")).z(162, 12, t.moraDiaria.valor(), "mora diária").a(235, 35, t.sacado.nome)
            .a(275, 40, endereco(t.sacado)).z(322, 3, t.multaCentesimos / 10, "multa").z(325, 2, 0).z(352, 4, 0)
            .z(357, 13, 0).z(370, 2, t.diasProtesto, "dias de protesto");
    } else if (e(b, "104")) {
        // Two digits of wallet and fifteen of number, the same split the return's layout uses at
        // 57 and 59. What follows the seventeenth digit is not sent.
        const QString nn = nossoCampo(b, c, t).left(17);
        // This bank takes the fine as an amount, not as a rate. The rate is in hundredths of a
        // percent, hence the division by 10000, and the 5000 added rounds to the nearest cent:
        // 150.00 at 2% is (15000 * 200 + 5000) / 10000 = 300, or 3.00.
        const qint64 multa = (t.valor.valor() * t.multaCentesimos + 5000) / 10000;
        const bool comMulta = t.movimento == Movimento::Registro && t.multaCentesimos > 0;
        // Position 157 is never "00" for this bank: 01 asks for protest and 02 stands when no days
        // are given. The fine's date and amount are zeros unless the title is being registered
        // with a fine.
        d.a(1, 1, QStringLiteral("1")).zs(18, 4, c.agencia, "Agência").zs(22, 6, c.codigoCedente, "Código do beneficiário")
            .a(28, 1, QStringLiteral("2")).a(29, 1, QStringLiteral("0")).z(30, 2, 0).a(32, 25, t.seuNumero).a(57, 17, nn)
            .a(107, 2, QStringLiteral("01")).z(143, 5, 0).a(150, 1, aceite ? QStringLiteral("A") : QStringLiteral("N"))
            .a(157, 2, protesto ? QStringLiteral("01") : QStringLiteral("02")).a(159, 2, QStringLiteral("00"))
            .z(161, 13, t.moraDiaria.valor(), "mora diária").a(235, 40, t.sacado.nome).a(275, 40, endereco(t.sacado))
            .a(315, 12, t.sacado.bairro).data(352, comMulta ? t.vencimento : QDate(), false)
            .z(358, 10, comMulta ? multa : 0, "multa").a(368, 22, t.avalista.nome).z(390, 2, 0)
            .z(392, 2, t.diasProtesto, "dias de protesto").a(394, 1, QStringLiteral("1"));
    } else { // 756
        const QString nn = nossoCampo(b, c, t);
        // the month's interest and the fine in percent with four decimals
        const qint64 mora = t.valor.valor() > 0 ? (t.moraDiaria.valor() * 30 * 1000000 + t.valor.valor() / 2) / t.valor.valor() : 0;
        // Acceptance is 1 or 0 here, not A or N. The fine is in hundredths of a percent, so it is
        // multiplied by 100 to gain two more decimals: 200 becomes 020000, or 2.0000%. The "9" at
        // 193 and the zeros after it replace the thirteen zeros set earlier by termos.
        d.a(1, 1, QStringLiteral("1")).zs(18, 4, c.agencia, "Agência").a(22, 1, c.agenciaDigito.trimmed())
            .zs(23, 8, c.conta, "Conta").a(31, 1, c.contaDigito.trimmed()).z(32, 6, 0).a(38, 25, t.seuNumero)
            .zs(63, 12, nn, "Nosso número").a(75, 2, QStringLiteral("01")).z(77, 2, 0).z(86, 3, 0).z(89, 1, 0).z(90, 5, 0)
            .z(95, 1, 0).z(96, 6, 0).a(106, 1, QStringLiteral("2")).a(107, 2, QStringLiteral("01")).zs(143, 4, c.agencia, "Agência")
            .a(147, 1, c.agenciaDigito.trimmed()).a(150, 1, aceite ? QStringLiteral("1") : QStringLiteral("0"))
            .a(157, 2, QStringLiteral("00")).a(159, 2, QStringLiteral("00")).z(161, 6, mora, "taxa de mora")
            .z(167, 6, qint64(t.multaCentesimos) * 100, "taxa de multa").a(173, 1, QStringLiteral("2")).a(193, 1, QStringLiteral("9"))
            .z(194, 12, 0).a(235, 40, t.sacado.nome).a(275, 37, endereco(t.sacado)).a(312, 15, t.sacado.bairro)
            .a(352, 40, t.avalista.nome).z(392, 2, t.diasProtesto, "dias de protesto");
    }
    return d;
}

} // namespace c400b

// With no titles the result is still a header and a trailer.
QByteArray remessa400_outros(const Banco& b, const Cedente& c, const std::vector<TituloRemessa>& titulos, int seq,
                             const QDateTime& agora)
{
    using namespace c400b;
    QList<QByteArray> linhas;
    // The number of the last record written. It is raised just before each record is stored, so
    // the numbers run from 1 without gaps whatever kind of record comes next.
    int n = 0;
    Registro h(400);
    header(b, c, seq, agora.date(), h);
    h.z(395, 6, ++n);
    linhas << h.bytes();
    qint64 total = 0;
    for (const TituloRemessa& t : titulos) {
        Registro d = detalhe(b, c, t);
        d.z(395, 6, ++n);
        linhas << d.bytes();
        // Adds up the titles of all movements; only the trailers of Santander and Banrisul carry
        // it.
        total += t.valor.valor();
        // Banco do Brasil takes the fine in a record of its own
        if (e(b, "001") && t.movimento == Movimento::Registro && t.multaCentesimos > 0) {
            // Placed right after its title, which it does not name, so the order of the two
            // records must be kept. It takes the next running number, and the title that follows
            // takes the one after.
            Registro m(400);
            m.a(1, 1, QStringLiteral("5")).a(2, 2, QStringLiteral("99")).a(4, 1, QStringLiteral("2")).data(5, t.vencimento, false)
                .z(11, 12, t.multaCentesimos, "multa").z(395, 6, ++n);
            linhas << m.bytes();
        }
    }
    Registro tr(400);
    tr.a(1, 1, QStringLiteral("9"));
    // The count includes the trailer itself, which n does not yet, hence n + 1. Two titles make
    // header 1, details 2 and 3 and trailer 4, so both 2 and 395 say 4. The zeros from 21 end at
    // 394, just before the running number.
    if (e(b, "033"))
        tr.z(2, 6, n + 1).z(8, 13, total, "valor total").z(21, 374, 0);
    else if (e(b, "041"))
        tr.z(28, 13, total, "valor total");
    tr.z(395, 6, ++n);
    linhas << tr.bytes();
    // Every record ends in CR LF, the last one too.
    return junta(linhas);
}

namespace c400b {

// The layout keeps a pointer to this map, so it must stay static. A code missing from a table is
// no error for descricao(), which answers "Ocorrência" and the code.
const std::map<QString, QString>& ocorrenciasBB()
{
    static const std::map<QString, QString> m{
        {"02", "Confirmação de Entrada de Título"}, {"03", "Comando recusado"}, {"05", "Liquidado sem registro"},
        {"06", "Liquidação Normal"}, {"07", "Liquidação por Conta"}, {"08", "Liquidação por Saldo"},
        {"09", "Baixa de Título"}, {"10", "Baixa Solicitada"}, {"12", "Abatimento Concedido"}, {"13", "Abatimento Cancelado"},
        {"14", "Alteração de Vencimento do título"}, {"15", "Liquidação em Cartório"}, {"19", "Confirmação de recebimento de instruções para protesto"},
        {"20", "Débito em Conta"}, {"21", "Alteração do Nome do Sacado"}, {"22", "Alteração do Endereço do Sacado"},
        {"23", "Indicação de encaminhamento a cartório"}, {"24", "Sustar Protesto"}, {"28", "Manutenção de título vencido"},
        {"72", "Alteração de tipo de cobrança"}, {"96", "Despesas de Protesto"}, {"97", "Despesas de Sustação de Protesto"},
        {"98", "Débito de Custas Antecipadas"}};
    return m;
}

const std::map<QString, QString>& ocorrenciasSantander()
{
    static const std::map<QString, QString> m{
        {"01", "Título não existe"}, {"02", "Entrada título confirmada"}, {"03", "Entrada título rejeitada"},
        {"06", "Liquidação"}, {"07", "Liquidação por conta"}, {"08", "Liquidação por saldo"}, {"09", "Baixa automática"},
        {"10", "Título baixado conforme instrução ou por título protestado"}, {"11", "Em ser"},
        {"12", "Abatimento concedido"}, {"13", "Abatimento cancelado"}, {"14", "Prorrogação de vencimento"},
        {"15", "Enviado para cartório"}, {"16", "Título já baixado/liquidado"}, {"17", "Liquidado em cartório"},
        {"21", "Entrada em cartório"}, {"22", "Retirado de cartório"}, {"24", "Custas de cartório"},
        {"25", "Protestar título"}, {"26", "Sustar protesto"}};
    return m;
}

// The banks give one code different meanings, so the tables cannot be merged: 09 is an automatic
// devolution here, a write-off for Banco do Brasil and a confirmed change for Caixa.
const std::map<QString, QString>& ocorrenciasBanrisul()
{
    static const std::map<QString, QString> m{
        {"02", "Confirmação de entrada"}, {"03", "Entrada rejeitada"}, {"04", "Baixa de título liquidado por edital"},
        {"06", "Liquidação normal"}, {"07", "Liquidação parcial"}, {"08", "Baixa por pagamento, liquidação pelo saldo"},
        {"09", "Devolução automática"}, {"10", "Baixado conforme instruções"}, {"11", "Arquivo levantamento"},
        {"12", "Concessão de abatimento"}, {"13", "Cancelamento de abatimento"}, {"14", "Vencimento alterado"},
        {"15", "Pagamento em cartório"}, {"16", "Alteração de dados rejeitada"}, {"18", "Alteração de instruções"},
        {"19", "Confirmação de instrução de protesto"}, {"20", "Confirmação de instrução para sustar protesto"},
        {"21", "Aguardando autorização para protesto por edital"}, {"22", "Protesto sustado por alteração de vencimento e prazo de cartório"},
        {"23", "Confirmação da entrada em cartório"}, {"25", "Devolução, liquidado anteriormente"},
        {"26", "Devolvido pelo cartório - erro de informação"}, {"30", "Cobrança a creditar (liquidação em trânsito)"},
        {"31", "Título em trânsito pago em cartório"}, {"32", "Reembolso e transferência Desconto e Vendor ou carteira em garantia"},
        {"33", "Reembolso e devolução Desconto e Vendor"}, {"34", "Reembolso não efetuado por falta de saldo"},
        {"40", "Baixa de títulos protestados"}, {"41", "Despesa de aponte"}, {"42", "Alteração de título"},
        {"43", "Relação de títulos"}, {"44", "Manutenção mensal"}, {"45", "Sustação de cartório e envio de título a cartório"},
        {"46", "Fornecimento de formulário pré-impresso"}, {"47", "Confirmação de entrada - Pagador DDA"},
        {"68", "Acerto dos dados do rateio de crédito"}, {"69", "Cancelamento dos dados do rateio"}};
    return m;
}

// Settlement is 21 in this table and 06 is a change of the company's own field, which is why this
// bank's layout replaces the default settlement code.
const std::map<QString, QString>& ocorrenciasCaixa()
{
    static const std::map<QString, QString> m{
        {"01", "Entrada Confirmada"}, {"02", "Baixa Confirmada"}, {"03", "Abatimento Concedido"}, {"04", "Abatimento Cancelado"},
        {"05", "Vencimento Alterado"}, {"06", "Uso da Empresa Alterado"}, {"07", "Prazo de Protesto Alterado"},
        {"08", "Prazo de Devolução Alterado"}, {"09", "Alteração Confirmada"}, {"10", "Alteração com Reemissão de Bloqueto Confirmada"},
        {"11", "Alteração da Opção de Protesto para Devolução"}, {"12", "Alteração da Opção de Devolução para protesto"},
        {"20", "Em Ser"}, {"21", "Liquidação"}, {"22", "Liquidação em Cartório"}, {"23", "Baixa por Devolução"},
        {"24", "Baixa por Franco Pagamento"}, {"25", "Baixa por Protesto"}, {"26", "Título enviado para Cartório"},
        {"27", "Sustação de Protesto"}, {"28", "Estorno de Protesto"}, {"29", "Estorno de Sustação de Protesto"},
        {"30", "Alteração de Título"}, {"31", "Tarifa sobre Título Vencido"}, {"32", "Outras Tarifas de Alteração"},
        {"33", "Estorno de Baixa/Liquidação"}, {"34", "Transferência de Carteira/Entrada"},
        {"35", "Transferência de Carteira/Baixa"}, {"99", "Rejeição do Título"}};
    return m;
}

const std::map<QString, QString>& ocorrenciasSicoob()
{
    static const std::map<QString, QString> m{
        {"02", "Confirmação Entrada Título"}, {"05", "Liquidação Sem Registro"}, {"06", "Liquidação Normal"},
        {"09", "Baixa de Título"}, {"10", "Baixa Solicitada"}, {"11", "Títulos em Ser"}, {"14", "Alteração de Vencimento"},
        {"15", "Liquidação em Cartório"}, {"23", "Encaminhado a Protesto"}, {"27", "Confirmação Alteração Dados"},
        {"48", "Confirmação de instrução de transferência de carteira/modalidade de cobrança"}};
    return m;
}

} // namespace c400b

// Starts from the defaults of Leiaute400, so each branch sets only what differs. The fields in
// header and detalhe are those confere_campos can compare with the account, leading zeros aside,
// to refuse another assignor's file.
Leiaute400 leiaute400_outros(const Banco& b, const Cedente& c)
{
    using namespace c400b;
    Leiaute400 l;
    const QString ag = QStringLiteral("agência"), ct = QStringLiteral("conta"), ben = QStringLiteral("beneficiário");
    if (e(b, "001")) {
        // Called only for its check: an agreement that is not of seven digits stops here, before
        // the number is cut by its length.
        convenioBB(c);
        l.header = {{27, 4, c.agencia, ag}, {32, 8, c.conta, ct}};
        l.detalhe = {{18, 4, c.agencia, ag}, {23, 8, c.conta, ct}, {32, 7, c.convenio, QStringLiteral("convênio")}};
        l.tipoDetalhe = "7";
        l.posNosso = 64, l.tamNosso = 17;
        // With agreement 1234567, the field 12345670000000042 gives 0000000042. The lambda
        // captures nothing because the member is a plain function pointer; the account comes in as
        // an argument.
        l.nosso = [](const QString& f, const Cedente& ced) { return f.trimmed().mid(digitos(ced.convenio).size()); };
        l.semRegistro = "05";
        // Narrower than the default of thirteen places at 176, but ending at the same position,
        // 188.
        l.posTarifa = 182, l.tamTarifa = 7;
        l.ocorrencias = &ocorrenciasBB();
    } else if (e(b, "033")) {
        // The return is matched by agency and account, in the places where the remittance carries
        // the transmission code.
        l.header = {{27, 4, c.agencia, ag}, {31, 8, c.conta, ct}};
        l.detalhe = {{18, 4, c.agencia, ag}, {22, 8, c.conta, ct}};
        l.posNosso = 63, l.tamNosso = 8;
        // seven digits and the check digit, as the twelve and the digit of the slip
        l.nosso = [](const QString& f, const Cedente&) { return f.trimmed().rightJustified(13, QLatin1Char('0')); };
        l.ocorrencias = &ocorrenciasSantander();
    } else if (e(b, "041")) {
        const QString cod = beneficiarioBanrisul(c);
        l.header = {{27, 4, c.agencia, ag}, {31, 9, cod, ben}};
        l.detalhe = {{18, 4, c.agencia, ag}, {22, 9, cod, ben}};
        l.posNosso = 63, l.tamNosso = 10;
        l.ocorrencias = &ocorrenciasBanrisul();
    } else if (e(b, "104")) {
        l.header = {{27, 4, c.agencia, ag}, {31, 6, c.codigoCedente, ben}};
        l.detalhe = {{22, 6, c.codigoCedente, ben}}; // the bank leaves 18-21 blank in its returns
        // The wallet is read apart from the number, and with no nosso function set the key is the
        // fifteen places as read, trimmed.
        l.posCarteira = 57, l.tamCarteira = 2;
        l.posNosso = 59, l.tamNosso = 15;
        l.liquidado = "21";
        l.ocorrencias = &ocorrenciasCaixa();
    } else { // 756
        const QString cli = clienteSicoob(c);
        // The header is matched by client code without its check digit, the details by agency and
        // account.
        l.header = {{27, 4, c.agencia, ag}, {32, 8, cli.left(8), QStringLiteral("cliente")}};
        l.detalhe = {{18, 4, c.agencia, ag}, {23, 8, c.conta, ct}};
        l.posNosso = 63, l.tamNosso = 12;
        // eleven places and the check digit; the slip keeps seven
        l.nosso = [](const QString& f, const Cedente&) { return f.trimmed().left(11).right(7); };
        l.semRegistro = "05";
        l.posTarifa = 182, l.tamTarifa = 7;
        l.ocorrencias = &ocorrenciasSicoob();
    }
    return l;
}

} // namespace boleto::registro
