/*
 * Writes CNAB 240 remittances and reads CNAB 240 returns. On the way out, remessa240 takes two
 * headers from cabecalhos, turns a title into segments P and Q, adds R when a fine applies, and
 * closes with two trailers whose totals derive from the running detail number. On the way back,
 * retorno240 takes the bank's positions from leitura and walks the records in order: a T segment
 * opens a title and the U after it completes it. Bank differences sit in small helpers keyed by
 * the bank code, and what outlives a call is constant tables.
 */
#include "platform/boleto/cnab_registro.h"

// CNAB 240: the FEBRABAN layout, and Santander's, Caixa's, Itaú's and Sicredi's own positions where
// they differ.
namespace boleto::registro {

namespace c240 {

// These four tests single out the banks with places of their own. A code that matches none, such
// as 001, 237 or 756, falls to the last branch of cabecalhos and segmentoP and to the default
// places of leitura. Sicredi takes that last branch too, adjusted by contaDoCedente and digito.
bool santander(const Banco& b) { return b.codigo() == QLatin1String("033"); }
bool caixa(const Banco& b) { return b.codigo() == QLatin1String("104"); }
bool itau(const Banco& b) { return b.codigo() == QLatin1String("341"); }
bool sicredi(const Banco& b) { return b.codigo() == QLatin1String("748"); }

// Sicredi keeps the beneficiary code where the others keep the account, with no check digits.
QString contaDoCedente(const Banco& b, const Cedente& c)
{
    // leitura compares this same code with the account places of a Sicredi return, so a change
    // here needs the same change there.
    return sicredi(b) ? c.codigoCedente : c.conta;
}
QString digito(const Banco& b, const QString& d) { return sicredi(b) ? QString() : d.trimmed(); }

// Fills the twenty agreement places of both headers for the banks without a branch of their own in
// cabecalhos; Santander, Caixa and Itaú do not come through here.
QString convenio(const Banco& b, const Cedente& c)
{
    // Banco do Brasil packs four parts into 18 characters: agreement 1234567, wallet 17 and
    // variation 019 give "001234567" + "0014" + "17" + "019".
    if (b.codigo() == QLatin1String("001"))
        return zeros(c.convenio, 9, QStringLiteral("Convênio")) + QStringLiteral("0014")
               + zeros(c.carteira, 2, QStringLiteral("Carteira")) + zeros(c.modalidade, 3, QStringLiteral("Variação"));
    // The assignor code stands in when the agreement holds no digits, so an account configured
    // with one of the two still gets its number into the header.
    const QString v = digitos(c.convenio).isEmpty() ? digitos(c.codigoCedente) : digitos(c.convenio);
    return zeros(v, 20, QStringLiteral("Convênio"));
}

// The title's identification in the bank (the 20 places of segment P from 38).
QString nosso(const Banco& b, const Cedente& c, const TituloRemessa& t)
{
    // The printed number loses its punctuation first, because the cuts below count characters: a
    // dot or dash left in would shift the parts.
    const QString campo = campo_sem_pontos(b.campoNossoNumero(c, t.nossoNumero, t.emissao));
    const QString k = b.codigo();
    // With wallet 09, the campo "0912345678901P" becomes "009" + "00000" + "12345678901P", exactly
    // twenty places. chave cuts the return by the same offsets.
    if (k == QLatin1String("237")) // wallet (3), zeros (5), number (11), check digit
        return QStringLiteral("0") + campo.left(2) + QStringLiteral("00000") + campo.mid(2);
    if (k == QLatin1String("756")) // number and check digit in 10, instalment 01, modality, form 4
    {
        const QString mod = digitos(c.modalidade);
        // The campo "12345678" becomes "0012345678" + "01" + "01" + "4" when no modality is
        // configured. The justification adds zeros on the left but does not shorten a longer
        // campo.
        return campo.rightJustified(10, QLatin1Char('0')) + QStringLiteral("01")
               + zeros(mod.isEmpty() ? QStringLiteral("01") : mod, 2, QStringLiteral("Modalidade")) + QStringLiteral("4");
    }
    return campo; // 001, 041, 341, 748: the number as printed
}

struct Chave
{
    // The carteira stays empty where the bank's key is the number alone, as for 001, 748, 756 and
    // Santander.
    QString nossoNumero, carteira;
};

// The bank's key of a title from the 20 places of segment T from 38.
Chave chave(const Banco& b, const Cedente& c, const QString& f)
{
    // The field is trimmed before it is cut, so the offsets below count from its first non-blank
    // character.
    const QString k = b.codigo();
    const QString v = f.trimmed();
    // Skips the wallet and the five zeros and leaves out the check digit: "0090000012345678901P"
    // yields number "12345678901" and wallet "09".
    if (k == QLatin1String("237"))
        return {v.mid(8, 11), v.mid(1, 2)};
    // Three wallet digits come first, then eight of the number: "109123456785" yields "12345678"
    // and "109", and the last digit is dropped.
    if (k == QLatin1String("341"))
        return {v.mid(3, 8), v.left(3)};
    // Undoes the padding made by nosso: in "001234567801014" the seven digits after the two zeros
    // are "1234567"; the check digit and the fixed tail are left out.
    if (k == QLatin1String("756"))
        return {v.mid(2, 7), {}};
    if (k == QLatin1String("001")) {
        // The number may come prefixed by the agreement: with agreement 1234567,
        // "12345670000000042" is keyed as "0000000042". Without that prefix the field is kept
        // whole, and an agreement with no digits removes nothing.
        const QString conv = digitos(c.convenio);
        return {v.startsWith(conv) ? v.mid(conv.size()) : v, {}};
    }
    return {v, {}};
}

const std::map<QString, QString>& especies(const Banco& b)
{
    // DV and PD have no entry in this table or in Itaú's. segmentoP passes "99" along with the
    // table for such kinds.
    static const std::map<QString, QString> m{{"DM", "02"}, {"DS", "04"}, {"NP", "12"}};
    return c240::itau(b) ? especies_itau() : m;
}

// Santander's collection kind (segment P, 58) for the wallet printed on the slip.
QString tipoCobrancaSantander(const Cedente& c)
{
    // The result also steers place 59 of segment P: wallet 102 gives "1" here and "2" there, while
    // 101 and 201 give "5" and "6" here and "1" there.
    static const std::map<QString, QString> m{{"101", "5"}, {"102", "1"}, {"201", "6"}};
    return carteira_santander(c, m, "240");
}

QString transmissao(const Cedente& c) { return transmissao_santander(c, 15); }

// Caixa's modality (wallet and issuer, "14" or "24") and the 15 digits of the number.
QString nossoCaixa(const Banco& b, const Cedente& c, const TituloRemessa& t)
{
    // Two modality digits plus fifteen of the number make seventeen; whatever the campo carries
    // after them is cut, since the field at 41 in segment P has just those places.
    return campo_sem_pontos(b.campoNossoNumero(c, t.nossoNumero, t.emissao)).left(17);
}

// Builds the opening shared by segments P, Q and R. The caller advances n before each call, so the
// detail records are numbered 1, 2, 3 and on through the batch, across titles and segments alike.
Registro detalhe(const QString& banco, int n, const char* segmento, const QString& mov)
{
    Registro r(240);
    r.a(1, 3, banco).z(4, 4, 1).a(8, 1, QStringLiteral("3")).z(9, 5, n).a(14, 1, QString::fromLatin1(segmento)).a(16, 2, mov);
    return r;
}

// Appends the file header and then the batch header, in the order the file needs. Common places
// are filled first and the bank's branch comes after, because Itaú's branch writes zeros over the
// sequence already placed.
void cabecalhos(const Banco& b, const Cedente& c, int seq, const QDateTime& agora, QList<QByteArray>& linhas)
{
    const QString banco = b.codigo();
    const QString cnpj = digitos(c.cnpjcpf);
    // A CPF has 11 digits and a CNPJ 14, so the digit count alone tells a person (1) from a firm
    // (2), the same rule as Pessoa::juridica.
    const int tipoInsc = cnpj.size() > 11 ? 2 : 1;
    Registro h(240), hl(240);
    // The "1" at 143 marks a remittance; retorno240 demands "2" in the same place, so a file
    // written here is refused if it is read back as a return.
    h.a(1, 3, banco).a(4, 4, QStringLiteral("0000")).a(8, 1, QStringLiteral("0")).a(143, 1, QStringLiteral("1"))
        .data(144, agora.date()).z(158, 6, seq, "sequência da remessa");
    hl.a(1, 3, banco).z(4, 4, 1).a(8, 1, QStringLiteral("1")).a(9, 1, QStringLiteral("R")).a(10, 2, QStringLiteral("01"))
        .z(184, 8, seq, "sequência da remessa").data(192, agora.date());
    if (santander(b)) {
        // Santander identifies the assignor by the transmission code, so no branch or account is
        // written in either header. Its document type also sits one place earlier in the file
        // header, at 17.
        const QString tr = transmissao(c);
        h.z(17, 1, tipoInsc).zs(18, 15, cnpj, "CNPJ/CPF do cedente").a(33, 15, tr).a(73, 30, c.nome)
            .a(103, 30, QStringLiteral("BANCO SANTANDER")).a(164, 3, QStringLiteral("040"));
        hl.a(14, 3, QStringLiteral("030")).z(18, 1, tipoInsc).zs(19, 15, cnpj, "CNPJ/CPF do cedente").a(54, 15, tr)
            .a(74, 30, c.nome);
    } else if (caixa(b)) {
        // The beneficiary code is prepared once because it goes in three places: 59 of the file
        // header, and 34 and 60 of the batch header.
        const QString ben = zeros(c.codigoCedente, 6, QStringLiteral("Código do beneficiário"));
        h.z(18, 1, tipoInsc).zs(19, 14, cnpj, "CNPJ/CPF do cedente").z(33, 20, 0).zs(53, 5, c.agencia, "Agência")
            .a(58, 1, c.agenciaDigito.trimmed()).a(59, 6, ben).z(65, 8, 0).a(73, 30, c.nome)
            .a(103, 30, QStringLiteral("CAIXA ECONOMICA FEDERAL")).a(152, 6, agora.time().toString(QStringLiteral("HHmmss")))
            .a(164, 3, QStringLiteral("050")).z(167, 5, 0).a(192, 20, QStringLiteral("REMESSA-PRODUCAO"));
        hl.z(12, 2, 0).a(14, 3, QStringLiteral("030")).z(18, 1, tipoInsc).zs(19, 15, cnpj, "CNPJ/CPF do cedente")
            .a(34, 6, ben).z(40, 14, 0).zs(54, 5, c.agencia, "Agência").a(59, 1, c.agenciaDigito.trimmed()).a(60, 6, ben)
            .z(66, 8, 0).a(74, 30, c.nome).z(200, 8, 0);
    } else if (itau(b)) { // no agreement, no sequence; the account's DAC after a blank
        // The zeros at 158 cover the sequence written above, and those at 184 do the same in the
        // batch header, so these writes must stay after the common ones.
        h.a(15, 3, QStringLiteral("040")).z(18, 1, tipoInsc).zs(19, 14, cnpj, "CNPJ/CPF do cedente")
            .zs(53, 5, c.agencia, "Agência").zs(59, 12, c.conta, "Conta").a(72, 1, c.contaDigito.trimmed()).a(73, 30, c.nome)
            .a(103, 30, QStringLiteral("BANCO ITAU SA")).a(152, 6, agora.time().toString(QStringLiteral("HHmmss")))
            .z(158, 9, 0).z(167, 5, 0);
        hl.z(12, 2, 0).a(14, 3, QStringLiteral("030")).z(18, 1, tipoInsc).zs(19, 15, cnpj, "CNPJ/CPF do cedente")
            .zs(54, 5, c.agencia, "Agência").zs(60, 12, c.conta, "Conta").a(73, 1, c.contaDigito.trimmed()).a(74, 30, c.nome)
            .z(184, 8, 0).z(200, 8, 0);
    } else {
        // Serves 001, 237, 748 and 756 with one set of places. For Sicredi, conta is the
        // beneficiary code and both check digits are empty.
        const QString conv = convenio(b, c);
        const QString conta = contaDoCedente(b, c);
        h.z(18, 1, tipoInsc).zs(19, 14, cnpj, "CNPJ/CPF do cedente").a(33, 20, conv).zs(53, 5, c.agencia, "Agência")
            .a(58, 1, digito(b, c.agenciaDigito)).zs(59, 12, conta, "Conta").a(71, 1, digito(b, c.contaDigito))
            .a(73, 30, c.nome).a(103, 30, b.nome()).a(152, 6, agora.time().toString(QStringLiteral("HHmmss")))
            .a(164, 3, QStringLiteral("084")).z(167, 5, 0);
        hl.a(14, 3, QStringLiteral("045")).z(18, 1, tipoInsc).zs(19, 15, cnpj, "CNPJ/CPF do cedente").a(34, 20, conv)
            .zs(54, 5, c.agencia, "Agência").a(59, 1, digito(b, c.agenciaDigito)).zs(60, 12, conta, "Conta")
            .a(72, 1, digito(b, c.contaDigito)).a(74, 30, c.nome).z(200, 8, 0);
    }
    linhas << h.bytes() << hl.bytes();
}

// Segment P: where each bank keeps the account and the number differs; the title's terms do not.
Registro segmentoP(const Banco& b, const Cedente& c, const TituloRemessa& t, int n, const QString& mov)
{
    // The branches below fill the places up to 77 and a few from 101 to 106; the shared terms
    // follow, then the protest places that differ again.
    Registro p = detalhe(b.codigo(), n, "P", mov);
    const bool s = santander(b);
    if (s) {
        const QString tipo = tipoCobrancaSantander(c);
        const QString nn = campo_sem_pontos(b.campoNossoNumero(c, t.nossoNumero, t.emissao));
        // The account and its digit are written twice, at 23 and at 33, and the number takes
        // thirteen places from 45. In a return Santander's number is read from 41 instead.
        p.zs(18, 4, c.agencia, "Agência").a(22, 1, c.agenciaDigito.trimmed()).zs(23, 9, c.conta, "Conta")
            .a(32, 1, c.contaDigito.trimmed()).zs(33, 9, c.conta, "Conta").a(42, 1, c.contaDigito.trimmed()).a(45, 13, nn)
            .a(58, 1, tipo).a(59, 1, tipo == QLatin1String("1") ? QStringLiteral("2") : QStringLiteral("1"))
            .a(60, 1, QStringLiteral("1")).a(63, 15, t.numeroDocumento).z(101, 4, 0).z(105, 1, 0);
    } else if (caixa(b)) {
        const QString nn = nossoCaixa(b, c, t);
        // The modality's first digit decides place 59: a number starting with "24" gives "2", one
        // starting with "14" gives "1".
        p.zs(18, 5, c.agencia, "Agência").a(23, 1, c.agenciaDigito.trimmed())
            .zs(24, 6, c.codigoCedente, "Código do beneficiário").z(30, 11, 0).a(41, 17, nn).a(58, 1, QStringLiteral("1"))
            .a(59, 1, nn.startsWith(QLatin1Char('2')) ? QStringLiteral("2") : QStringLiteral("1")).a(60, 1, QStringLiteral("2"))
            .a(61, 1, QStringLiteral("2")).a(62, 1, QStringLiteral("0")).a(63, 11, t.numeroDocumento).z(101, 5, 0)
            .z(106, 1, 0);
    } else if (itau(b)) {
        p.zs(18, 5, c.agencia, "Agência").zs(24, 12, c.conta, "Conta").a(37, 1, c.contaDigito.trimmed())
            .a(38, 20, nosso(b, c, t)).z(58, 5, 0).a(63, 10, t.numeroDocumento).z(101, 5, 0).z(106, 1, 0);
    } else {
        p.zs(18, 5, c.agencia, "Agência").a(23, 1, digito(b, c.agenciaDigito)).zs(24, 12, contaDoCedente(b, c), "Conta")
            .a(36, 1, digito(b, c.contaDigito)).a(38, 20, nosso(b, c, t)).a(58, 1, QStringLiteral("1"))
            .a(59, 1, QStringLiteral("1")).a(60, 1, QStringLiteral("1")).a(61, 1, QStringLiteral("2"))
            .a(62, 1, QStringLiteral("2")).a(63, 15, t.numeroDocumento).z(101, 5, 0);
    }
    // Interest has three places that must agree: with a daily amount, code "1", the due date and
    // the value; without one, code "3", an empty date and zero. Amounts are in cents, so R$ 150,00
    // is written as 15000.
    p.data(78, t.vencimento).z(86, 15, t.valor.valor(), "valor do título").a(107, 2, especie(t.especie, especies(b), "99"))
        .a(109, 1, t.aceite ? QStringLiteral("A") : QStringLiteral("N")).data(110, t.emissao)
        .a(118, 1, t.moraDiaria.valor() > 0 ? QStringLiteral("1") : QStringLiteral("3"))
        .data(119, t.moraDiaria.valor() > 0 ? t.vencimento : QDate())
        .z(127, 15, t.moraDiaria.valor(), "mora diária").a(142, 1, QStringLiteral("0")).z(143, 8, 0).z(151, 15, 0)
        .z(166, 15, 0).z(181, 15, 0).a(196, 25, t.seuNumero).z(222, 2, t.diasProtesto, "dias de protesto")
        .a(224, 1, QStringLiteral("2"));
    if (s) // no protest is 0 here, 3 is the assignor's profile; two places of days to write off
        p.a(221, 1, t.diasProtesto > 0 ? QStringLiteral("1") : QStringLiteral("0")).z(226, 2, 0).z(228, 2, 0);
    else if (itau(b)) // two places of days to write off, then zeros to the end
        p.a(221, 1, t.diasProtesto > 0 ? QStringLiteral("1") : QStringLiteral("3")).z(225, 2, 0).z(227, 13, 0);
    else
        p.a(221, 1, t.diasProtesto > 0 ? QStringLiteral("1") : QStringLiteral("3")).z(225, 3, 0)
            .a(228, 2, QStringLiteral("09")).z(230, 10, 0);
    return p;
}

} // namespace c240

// Assembles the lines in file order: two headers, the segments of the titles, two trailers. An
// empty list of titles still yields the four outer records.
QByteArray remessa240(const Banco& b, const Cedente& c, const std::vector<TituloRemessa>& titulos, int seq,
                      const QDateTime& agora)
{
    using namespace c240;
    const QString banco = b.codigo();
    QList<QByteArray> linhas;
    cabecalhos(b, c, seq, agora, linhas);

    // Counts detail records, not titles. The numbers in the segments and both trailer totals
    // depend on it, so a new kind of segment must advance it too.
    int n = 0;
    for (const TituloRemessa& t : titulos) {
        const QString mov = codigoMovimento(t.movimento);
        linhas << segmentoP(b, c, t, ++n, mov).bytes();

        Registro q = detalhe(banco, ++n, "Q", mov);
        const int nome = itau(b) ? 30 : 40; // Itaú: thirty places and ten blanks
        q.z(18, 1, t.sacado.juridica() ? 2 : 1).zs(19, 15, doc(t.sacado), "CNPJ/CPF do sacado").a(34, nome, t.sacado.nome)
            .a(74, 40, endereco(t.sacado)).a(114, 15, t.sacado.bairro).zs(129, 8, t.sacado.cep, "CEP do sacado")
            .a(137, 15, t.sacado.cidade).a(152, 2, t.sacado.uf);
        // A guarantor exists when the name is not blank. Otherwise the document type and number
        // are filled with zeros and the name is left unwritten.
        if (!t.avalista.nome.trimmed().isEmpty())
            q.z(154, 1, t.avalista.juridica() ? 2 : 1).zs(155, 15, doc(t.avalista), "CNPJ/CPF do avalista")
                .a(170, nome, t.avalista.nome);
        else
            q.z(154, 1, 0).z(155, 15, 0);
        q.z(210, 3, 0);
        if (santander(b)) // booklet, instalment, instalments and plan: none
            q.z(213, 9, 0);
        linhas << q.bytes();

        // The fine goes out when a title is registered, not with a due date change or a write-off.
        // A multaCentesimos of 200 is 2,00 percent and is charged from the due date.
        if (t.movimento == Movimento::Registro && t.multaCentesimos > 0) {
            Registro r = detalhe(banco, ++n, "R", mov);
            r.a(18, 1, QStringLiteral("0")).z(19, 8, 0).z(27, 15, 0);
            if (!santander(b))
                r.a(42, 1, QStringLiteral("0")).z(43, 8, 0).z(51, 15, 0);
            r.a(66, 1, QStringLiteral("2")).data(67, t.vencimento).z(75, 15, t.multaCentesimos, "multa");
            linhas << r.bytes();
        }
    }

    Registro tl(240);
    // The batch total adds its own header and trailer to the details. Two titles, one with a fine,
    // make n = 5 and a total of 7.
    tl.a(1, 3, banco).z(4, 4, 1).a(8, 1, QStringLiteral("5")).z(18, 6, n + 2);
    if (caixa(b))
        tl.z(24, 69, 0);
    Registro ta(240);
    // The file total also adds the file header and this trailer: for the same n = 5 it is 9, the
    // number of lines written. The 1 at 18 is the single batch.
    ta.a(1, 3, banco).a(4, 4, QStringLiteral("9999")).a(8, 1, QStringLiteral("9")).z(18, 6, 1).z(24, 6, n + 4);
    if (!santander(b) && !caixa(b))
        ta.z(30, 6, 0);
    linhas << tl.bytes() << ta.bytes();
    return junta(linhas);
}

namespace c240 {

const std::map<QString, QString>& ocorrencias()
{
    // These words serve the description alone. Whether an occurrence is a payment is decided in
    // retorno240 by the codes 06 and 17.
    static const std::map<QString, QString> m{
        {"02", "Entrada Confirmada"}, {"03", "Entrada Rejeitada"}, {"04", "Transferência de Carteira/Entrada"},
        {"05", "Transferência de Carteira/Baixa"}, {"06", "Liquidação"}, {"07", "Confirmação do Recebimento da Instrução de Desconto"},
        {"09", "Baixa"}, {"11", "Títulos em Carteira (Em Ser)"}, {"12", "Confirmação Recebimento Instrução de Abatimento"},
        {"13", "Confirmação Recebimento Instrução de Cancelamento Abatimento"},
        {"14", "Confirmação Recebimento Instrução Alteração de Vencimento"},
        {"17", "Liquidação Após Baixa ou Liquidação Título Não Registrado"},
        {"19", "Confirmação Recebimento Instrução de Protesto"},
        {"20", "Confirmação Recebimento Instrução de Sustação/Cancelamento de Protesto"}, {"23", "Remessa a Cartório"},
        {"24", "Retirada de Cartório e Manutenção em Carteira"}, {"25", "Protestado e Baixado"}, {"26", "Instrução Rejeitada"},
        {"27", "Confirmação do Pedido de Alteração de Outros Dados"}, {"28", "Débito de Tarifas/Custas"},
        {"30", "Alteração de Dados Rejeitada"}};
    return m;
}

// Where a bank's return names the assignor, the title and its amounts.
struct Leitura
{
    std::vector<CampoCedente> header, detalhe;
    // Places of the title's value and of the bank's fee in segment T. Santander replaces both; the
    // other banks' initializers stop before them and so keep these defaults.
    int posValor = 82, posTarifa = 199;
};

Leitura leitura(const Banco& b, const Cedente& c)
{
    // The values are listed in the order of Leitura's members: header fields, detail fields,
    // posValor, posTarifa. Reordering the struct would swap them without a compile error where the
    // types match.
    if (santander(b))
        return {{{33, 4, c.agencia, QStringLiteral("agência")}, {38, 9, c.conta, QStringLiteral("conta")}},
                {{18, 4, c.agencia, QStringLiteral("agência")}, {23, 9, c.conta, QStringLiteral("conta")}},
                78,
                194};
    if (caixa(b))
        return {{{53, 5, c.agencia, QStringLiteral("agência")}, {59, 6, c.codigoCedente, QStringLiteral("beneficiário")}},
                {{18, 5, c.agencia, QStringLiteral("agência")}, {24, 6, c.codigoCedente, QStringLiteral("beneficiário")}}};
    if (sicredi(b))
        return {{{53, 5, c.agencia, QStringLiteral("agência")}, {59, 12, c.codigoCedente, QStringLiteral("beneficiário")}},
                {{18, 5, c.agencia, QStringLiteral("agência")}, {24, 12, c.codigoCedente, QStringLiteral("beneficiário")}}};
    return {{{53, 5, c.agencia, QStringLiteral("agência")}, {59, 12, c.conta, QStringLiteral("conta")}},
            {{18, 5, c.agencia, QStringLiteral("agência")}, {24, 12, c.conta, QStringLiteral("conta")}}};
}

Chave chaveT(const Banco& b, const Cedente& c, const Leitor& l)
{
    // Return places differ from those of segment P for Santander (41 against 45) and Caixa (40
    // against 41), so they cannot be shared with the writer.
    if (santander(b)) // thirteen places, the check digit last
        return {l.a(41, 13).trimmed(), {}};
    if (caixa(b)) // modality, then the fifteen digits
        return {l.a(42, 15).trimmed(), l.a(40, 2).trimmed()};
    return chave(b, c, l.a(38, 20));
}

} // namespace c240

std::vector<TituloRetorno> retorno240(const QByteArray& arquivo, const Banco& b, const Cedente& c)
{
    using namespace c240;
    const Leitura pos = leitura(b, c);
    const QList<QByteArray> ls = linhas_de(arquivo, 240);
    std::vector<TituloRetorno> r;
    bool trailer = false, loteAberto = false;
    // The title whose U segment is awaited. It points into r, which may move its elements when it
    // grows; that is harmless because a T is refused while this is set, and U clears it before the
    // next push_back.
    TituloRetorno* pendente = nullptr;
    for (qsizetype i = 0; i < ls.size(); ++i) {
        const Leitor l(int(i + 1), ls[i]);
        if (trailer)
            l.falha(QStringLiteral("registro depois do trailer do arquivo"));
        // The bank code is checked on every record, not just the header, so lines of another bank
        // mixed into the file are refused with their line number.
        if (l.a(1, 3) != b.codigo())
            l.falha(QStringLiteral("registro do banco %1, esperado %2").arg(l.a(1, 3).trimmed(), b.codigo()));
        const QString tipo = l.a(8, 1);
        if (i == 0 && tipo != QLatin1String("0"))
            l.falha(QStringLiteral("o arquivo não começa pelo header"));
        if (tipo == QLatin1String("0")) {
            if (i != 0)
                l.falha(QStringLiteral("header fora do início do arquivo"));
            if (l.a(143, 1) != QLatin1String("2"))
                l.falha(QStringLiteral("o arquivo não é de retorno"));
            confere_campos(l, pos.header, QStringLiteral("arquivo"));
        } else if (tipo == QLatin1String("1")) {
            if (loteAberto)
                l.falha(QStringLiteral("lote aberto sem trailer"));
            // Batches may follow one another, but each must be closed by its type 5 record before
            // another opens or the file trailer comes.
            loteAberto = true;
        } else if (tipo == QLatin1String("3")) {
            if (!loteAberto)
                l.falha(QStringLiteral("detalhe fora de um lote"));
            const QString seg = l.a(14, 1);
            const QString mov = l.a(16, 2);
            if (seg == QLatin1String("T")) {
                if (pendente)
                    l.falha(QStringLiteral("segmento T sem o segmento U do título anterior"));
                // The account is compared again on each title, so one T segment of another
                // assignor refuses the whole return.
                confere_campos(l, pos.detalhe, QStringLiteral("título"));
                TituloRetorno t;
                t.linha = l.linha();
                const Chave k = chaveT(b, c, l);
                t.nossoNumero = k.nossoNumero;
                t.carteira = k.carteira;
                t.codigo = mov;
                t.descricao = descricao(ocorrencias(), mov);
                // Other codes keep the title in the result as Outra, for which liquidacao() is
                // false.
                t.tipo = mov == QLatin1String("06")   ? Ocorrencia::Liquidado
                         : mov == QLatin1String("17") ? Ocorrencia::LiquidadoAposBaixaOuNaoRegistro
                                                      : Ocorrencia::Outra;
                t.valorDocumento = money::Centavos(l.z(pos.posValor, 15, "valor do título"));
                t.valorDespesaCobranca = money::Centavos(l.z(pos.posTarifa, 15, "valor da tarifa"));
                r.push_back(t);
                pendente = &r.back();
            } else if (seg == QLatin1String("U")) {
                if (!pendente)
                    l.falha(QStringLiteral("segmento U sem o segmento T"));
                // T and U of one title carry the same occurrence code; a difference means the pair
                // does not belong together, and the amount paid would land on the wrong title.
                if (mov != pendente->codigo)
                    l.falha(QStringLiteral("segmento U de outra ocorrência que a do segmento T"));
                // The paid amount and the date come from U, while the number, face value and fee
                // came from T. Until this point those two fields hold their defaults.
                pendente->valorRecebido = money::Centavos(l.z(78, 15, "valor pago"));
                pendente->data = l.data(138, true, "data da ocorrência");
                // Y segments pass through unread, with or without a title pending; any other
                // letter stops the reading.
                pendente = nullptr;
            } else if (seg != QLatin1String("Y")) {
                l.falha(QStringLiteral("segmento \"%1\" desconhecido").arg(seg));
            }
        } else if (tipo == QLatin1String("5")) {
            if (!loteAberto)
                l.falha(QStringLiteral("trailer de lote sem lote"));
            if (pendente)
                l.falha(QStringLiteral("segmento T sem o segmento U"));
            loteAberto = false;
        } else if (tipo == QLatin1String("9")) {
            if (loteAberto)
                l.falha(QStringLiteral("lote sem trailer"));
            trailer = true;
        } else {
            l.falha(QStringLiteral("tipo de registro \"%1\" desconhecido").arg(tipo));
        }
    }
    // Reached when the lines run out before a type 9 record, as in a truncated file. The line
    // named is the one after the last, where the trailer was expected.
    if (!trailer)
        throw Erro(QStringLiteral("Retorno inválido: falta o trailer do arquivo (linha %1).").arg(ls.size() + 1));
    return r;
}

} // namespace boleto::registro
