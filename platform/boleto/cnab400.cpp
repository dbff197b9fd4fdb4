/*
 * Writes CNAB 400 remittances for Bradesco and Itaú and reads CNAB 400 returns for whichever bank
 * has a layout. remessa400 sends those two banks to one shared writer and the rest to
 * remessa400_outros. For returns, leiaute describes a bank's positions and codes as data, and
 * retorno400 applies that description to one record after another. Unlike the 240 format, a detail
 * record here holds a whole title, so the reader keeps no title pending between lines.
 */
#include "platform/boleto/cnab_registro.h"

// CNAB 400: Bradesco's and Itaú's writers, and the reader of every bank's return by its layout.
namespace boleto::registro {

// Sits outside c400 because the 240 writer uses the same table for Itaú, so a change here alters
// the files of both layouts.
const std::map<QString, QString>& especies_itau()
{
    static const std::map<QString, QString> m{{"DM", "01"}, {"NP", "02"}, {"DS", "08"}};
    return m;
}

namespace c400 {

const std::map<QString, QString>& especiesBradesco()
{
    // Differs from Itaú's table in one code, DS, which is "12" here and "08" there. DV and PD
    // appear in neither, and "99" is passed with the table for them.
    static const std::map<QString, QString> m{{"DM", "01"}, {"NP", "02"}, {"DS", "12"}};
    return m;
}


// One function for two banks because the record skeleton is the same: type in place 1, movement at
// 109, due date at 121, value at 127 and the record number at 395. The itau flag picks the places
// that differ.
QByteArray bradesco_itau(const Banco& b, const Cedente& c, const std::vector<TituloRemessa>& titulos, int seq,
                      const QDateTime& agora)
{
    const bool itau = b.codigo() == QLatin1String("341");
    const QString cnpj = digitos(c.cnpjcpf);
    QList<QByteArray> linhas;
    // Numbers every line of the file, headers and trailer included, unlike the counter in
    // remessa240, which counts details alone.
    int n = 0;

    Registro h(400);
    h.a(1, 1, QStringLiteral("0")).a(2, 1, QStringLiteral("1")).a(3, 7, QStringLiteral("REMESSA")).a(10, 2, QStringLiteral("01"))
        .a(12, 15, QStringLiteral("COBRANCA"));
    // Filled for Itaú alone and used again in its detail records; for Bradesco they stay empty and
    // are not read.
    QString ag4, ct5;
    if (itau) {
        ag4 = zeros(c.agencia, 4, QStringLiteral("Agência"));
        ct5 = zeros(c.conta, 5, QStringLiteral("Conta"));
        // The digit at 38 is computed from branch and account together rather than taken from
        // contaDigito, and the detail records repeat the same calculation at 29. The false given
        // to data selects the six-place date of this layout.
        h.a(27, 4, ag4).a(31, 2, QStringLiteral("00")).a(33, 5, ct5).z(38, 1, modulo10(ag4 + ct5)).a(47, 30, c.nome)
            .a(77, 3, QStringLiteral("341")).a(80, 15, QStringLiteral("BANCO ITAU SA")).data(95, agora.date(), false);
    } else {
        // Bradesco knows the assignor by the company code in the header and needs the sequence at
        // 111; Itaú's header carries no sequence, so seq goes unused for it.
        h.zs(27, 20, c.codigoCedente, "Código da empresa").a(47, 30, c.nome).a(77, 3, QStringLiteral("237"))
            .a(80, 15, QStringLiteral("BRADESCO")).data(95, agora.date(), false).a(109, 2, QStringLiteral("MX"))
            .z(111, 7, seq, "sequência da remessa");
    }
    h.z(395, 6, ++n);
    linhas << h.bytes();

    for (const TituloRemessa& t : titulos) {
        const QString mov = codigoMovimento(t.movimento);
        const bool juridica = t.sacado.juridica();
        Registro d(400);
        d.a(1, 1, QStringLiteral("1"));
        if (itau) {
            // Itaú's number is written bare in eight places, without wallet or check digit; the
            // wallet has its own places at 84. The protest order is "09" at 157 and its days go at
            // 392, far from Bradesco's place for them.
            d.z(2, 2, cnpj.size() > 11 ? 2 : 1).zs(4, 14, cnpj, "CNPJ/CPF do cedente").a(18, 4, ag4).a(22, 2, QStringLiteral("00"))
                .a(24, 5, ct5).z(29, 1, modulo10(ag4 + ct5)).a(34, 4, QStringLiteral("0000")).a(38, 25, t.seuNumero)
                .zs(63, 8, QString::number(t.nossoNumero), "Nosso número").z(71, 13, 0)
                .zs(84, 3, c.carteira, "Carteira").a(108, 1, QStringLiteral("I")).a(109, 2, mov)
                .a(111, 10, t.numeroDocumento).data(121, t.vencimento, false).z(127, 13, t.valor.valor(), "valor do título")
                .a(140, 3, QStringLiteral("341")).z(143, 5, 0).a(148, 2, especie(t.especie, especies_itau(), "99"))
                .a(150, 1, t.aceite ? QStringLiteral("A") : QStringLiteral("N")).data(151, t.emissao, false)
                .a(157, 2, t.diasProtesto > 0 ? QStringLiteral("09") : QStringLiteral("00")).a(159, 2, QStringLiteral("00"))
                .z(161, 13, t.moraDiaria.valor(), "mora diária").z(174, 6, 0).z(180, 13, 0).z(193, 13, 0).z(206, 13, 0)
                .z(219, 2, juridica ? 2 : 1).zs(221, 14, doc(t.sacado), "CNPJ/CPF do sacado").a(235, 30, t.sacado.nome)
                .a(275, 40, endereco(t.sacado)).a(315, 12, t.sacado.bairro).zs(327, 8, t.sacado.cep, "CEP do sacado")
                .a(335, 15, t.sacado.cidade).a(350, 2, t.sacado.uf).a(352, 30, t.avalista.nome)
                .data(386, t.moraDiaria.valor() > 0 ? t.vencimento : QDate(), false).z(392, 2, t.diasProtesto, "dias de protesto");
        } else {
            // The campo begins with the two wallet digits, which mid(2) drops: "0912345678901P"
            // leaves "12345678901P" for the twelve places from 71. The wallet is written apart, at
            // 22.
            const QString campo = campo_sem_pontos(b.campoNossoNumero(c, t.nossoNumero, t.emissao));
            // The fine travels inside this record, at 66 to 70: 200 hundredths give "2" followed
            // by 0200. Protest is "06" at 157 with its days right after, at 159.
            d.z(2, 5, 0).z(7, 1, 0).z(8, 5, 0).z(13, 7, 0).z(20, 1, 0).a(21, 1, QStringLiteral("0"))
                .zs(22, 3, c.carteira, "Carteira").zs(25, 5, c.agencia, "Agência").zs(30, 7, c.conta, "Conta")
                .a(37, 1, c.contaDigito.trimmed()).a(38, 25, t.seuNumero).z(63, 3, 0)
                .a(66, 1, t.multaCentesimos > 0 ? QStringLiteral("2") : QStringLiteral("0")).z(67, 4, t.multaCentesimos, "multa")
                .a(71, 12, campo.mid(2)).z(83, 10, 0).a(93, 1, QStringLiteral("2")).a(94, 1, QStringLiteral("N"))
                .a(106, 1, QStringLiteral("2")).a(109, 2, mov).a(111, 10, t.numeroDocumento).data(121, t.vencimento, false)
                .z(127, 13, t.valor.valor(), "valor do título").z(140, 3, 0).z(143, 5, 0)
                .a(148, 2, especie(t.especie, especiesBradesco(), "99")).a(150, 1, QStringLiteral("N"))
                .data(151, t.emissao, false).a(157, 2, t.diasProtesto > 0 ? QStringLiteral("06") : QStringLiteral("00"))
                .z(159, 2, t.diasProtesto, "dias de protesto").z(161, 13, t.moraDiaria.valor(), "mora diária").z(174, 6, 0)
                .z(180, 13, 0).z(193, 13, 0).z(206, 13, 0).z(219, 2, juridica ? 2 : 1)
                .zs(221, 14, doc(t.sacado), "CNPJ/CPF do sacado").a(235, 40, t.sacado.nome).a(275, 40, endereco(t.sacado))
                .zs(327, 8, t.sacado.cep, "CEP do sacado").a(335, 60, t.avalista.nome);
        }
        // The number is taken after the record is filled and before a fine record can follow, so
        // the numbering matches the order of the lines.
        d.z(395, 6, ++n);
        linhas << d.bytes();
        // Itaú takes the fine in a record of its own
        if (itau && t.movimento == Movimento::Registro && t.multaCentesimos > 0) {
            // This record belongs to the title just before it, so it must come directly after that
            // detail. Its date takes eight places, 3 to 10, unlike the six-place dates of the
            // detail.
            Registro m(400);
            m.a(1, 1, QStringLiteral("2")).a(2, 1, QStringLiteral("2")).data(3, t.vencimento).z(11, 13, t.multaCentesimos, "multa")
                .z(395, 6, ++n);
            linhas << m.bytes();
        }
    }
    Registro tr(400);
    // The trailer's number equals the count of lines: for Itaú, two titles of which one has a fine
    // give header 1, details and fine 2 to 4, trailer 5.
    tr.a(1, 1, QStringLiteral("9")).z(395, 6, ++n);
    linhas << tr.bytes();
    return junta(linhas);
}

} // namespace c400

QByteArray remessa400(const Banco& b, const Cedente& c, const std::vector<TituloRemessa>& titulos, int seq,
                      const QDateTime& agora)
{
    // leiaute makes the same split for returns, so moving a bank between this writer and the
    // others concerns both places.
    if (b.codigo() == QLatin1String("237") || b.codigo() == QLatin1String("341"))
        return c400::bradesco_itau(b, c, titulos, seq, agora);
    return remessa400_outros(b, c, titulos, seq, agora);
}

namespace c400 {

const std::map<QString, QString>& ocorrenciasBradesco()
{
    // A code's meaning belongs to its bank: 17 is a late settlement here but a rejected change at
    // Itaú, and 15 is a settlement at a notary here but rejected write-offs there. The two tables
    // cannot be merged.
    static const std::map<QString, QString> m{
        {"02", "Entrada Confirmada"}, {"03", "Entrada Rejeitada"}, {"06", "Liquidação normal"},
        {"09", "Baixado Automaticamente via Arquivo"}, {"10", "Baixado conforme instruções da Agência"},
        {"11", "Em Ser - Arquivo de Títulos pendentes"}, {"12", "Abatimento Concedido"}, {"13", "Abatimento Cancelado"},
        {"14", "Vencimento Alterado"}, {"15", "Liquidação em Cartório"}, {"16", "Título Pago em Cheque - Vinculado"},
        {"17", "Liquidação após baixa ou Título não registrado"}, {"18", "Acerto de Depositária"},
        {"19", "Confirmação Recebimento Instrução de Protesto"}, {"20", "Confirmação Recebimento Instrução Sustação de Protesto"},
        {"21", "Acerto do Controle do Participante"}, {"22", "Título Com Pagamento Cancelado"},
        {"23", "Entrada do Título em Cartório"}, {"24", "Entrada rejeitada por CEP Irregular"}, {"27", "Baixa Rejeitada"},
        {"28", "Débito de tarifas/custas"}, {"30", "Alteração de Outros Dados Rejeitados"}, {"32", "Instrução Rejeitada"},
        {"33", "Confirmação Pedido Alteração Outros Dados"}, {"34", "Retirado de Cartório e Manutenção Carteira"},
        {"40", "Estorno de pagamento"}};
    return m;
}

const std::map<QString, QString>& ocorrenciasItau()
{
    // These words fill the description; they do not make an occurrence a payment, which tipo
    // decides from the codes in the layout.
    static const std::map<QString, QString> m{
        {"02", "Entrada confirmada"}, {"03", "Entrada rejeitada"}, {"04", "Alteração de dados - nova entrada"},
        {"05", "Alteração de dados - baixa"}, {"06", "Liquidação normal"}, {"07", "Liquidação parcial"},
        {"08", "Liquidação em cartório"}, {"09", "Baixa simples"}, {"10", "Baixa por ter sido liquidado"},
        {"11", "Em ser"}, {"12", "Abatimento concedido"}, {"13", "Abatimento cancelado"}, {"14", "Vencimento alterado"},
        {"15", "Baixas rejeitadas"}, {"16", "Instruções rejeitadas"}, {"17", "Alteração de dados rejeitados"},
        {"19", "Confirma recebimento de instrução de protesto"},
        {"20", "Confirma recebimento de instrução de sustação de protesto"}, {"23", "Título enviado a cartório"},
        {"24", "Instrução de protesto rejeitada"}, {"32", "Baixa por ter sido protestado"},
        {"57", "Instrução cancelada"}, {"69", "Cheque devolvido"}};
    return m;
}


// Returns the layout by value, but its ocorrencias points at a table with static storage, so the
// pointer stays valid after the local l is gone. Members not assigned here keep the struct's own
// defaults.
Leiaute400 leiaute(const Banco& b, const Cedente& c)
{
    if (b.codigo() == QLatin1String("341")) {
        Leiaute400 l;
        l.header = {{27, 4, c.agencia, QStringLiteral("agência")}, {33, 5, c.conta, QStringLiteral("conta")}};
        l.detalhe = {{18, 4, c.agencia, QStringLiteral("agência")}, {24, 5, c.conta, QStringLiteral("conta")}};
        // The wallet is read from 83 in a return, though the remittance writes it at 84; the
        // number is at 63 in both.
        l.posNosso = 63, l.tamNosso = 8, l.posCarteira = 83, l.tamCarteira = 3;
        l.ocorrencias = &ocorrenciasItau();
        return l;
    }
    if (b.codigo() == QLatin1String("237")) {
        Leiaute400 l;
        // The header names the assignor by the company code, while the titles name it by branch
        // and account, so both sets of account fields must be configured for a Bradesco return.
        l.header = {{27, 20, c.codigoCedente, QStringLiteral("código da empresa")}};
        // zero, wallet (3), branch (5), account (7) and its digit
        l.detalhe = {{25, 5, c.agencia, QStringLiteral("agência")}, {30, 7, c.conta, QStringLiteral("conta")}};
        // Eleven digits are read, leaving out the check digit that follows at 82. The wallet is
        // read from 23, past the leading zero of its three places.
        l.posNosso = 71, l.tamNosso = 11, l.posCarteira = 23, l.tamCarteira = 2;
        // Set for Bradesco and not for Itaú, where 17 has another meaning.
        l.aposBaixa = "17";
        l.ocorrencias = &ocorrenciasBradesco();
        return l;
    }
    return leiaute400_outros(b, c);
}

Ocorrencia tipo(const Leiaute400& p, const QString& codigo)
{
    // The plain settlement code is compared first and without a null test, so a layout must supply
    // it. The other two are optional, and a null one is skipped.
    if (codigo == QLatin1String(p.liquidado))
        return Ocorrencia::Liquidado;
    if (p.aposBaixa && codigo == QLatin1String(p.aposBaixa))
        return Ocorrencia::LiquidadoAposBaixaOuNaoRegistro;
    if (p.semRegistro && codigo == QLatin1String(p.semRegistro))
        return Ocorrencia::LiquidadoSemRegistro;
    return Ocorrencia::Outra;
}

} // namespace c400

std::vector<TituloRetorno> retorno400(const QByteArray& arquivo, const Banco& b, const Cedente& c)
{
    // The layout is settled once, before the lines are read, and serves the header and all the
    // details.
    const Leiaute400 p = c400::leiaute(b, c);
    const QList<QByteArray> ls = linhas_de(arquivo, 400);
    std::vector<TituloRetorno> r;
    bool trailer = false;
    for (qsizetype i = 0; i < ls.size(); ++i) {
        const Leitor l(int(i + 1), ls[i]);
        if (trailer)
            l.falha(QStringLiteral("registro depois do trailer do arquivo"));
        const QString tipo = l.a(1, 1);
        // The header is judged in a fixed order: record type, return mark, bank, then assignor.
        // The bank is checked here alone, since the details are matched by the assignor's fields.
        if (i == 0) {
            if (tipo != QLatin1String("0"))
                l.falha(QStringLiteral("o arquivo não começa pelo header"));
            if (l.a(2, 1) != QLatin1String("2"))
                l.falha(QStringLiteral("o arquivo não é de retorno"));
            if (l.a(77, 3) != b.codigo())
                l.falha(QStringLiteral("arquivo do banco %1, esperado %2").arg(l.a(77, 3).trimmed(), b.codigo()));
            confere_campos(l, p.header, QStringLiteral("arquivo"));
            continue;
        }
        // Ends the titles, but the loop goes on, so a line after the trailer is met by the check
        // at the top and refused.
        if (tipo == QLatin1String("9")) {
            trailer = true;
            continue;
        }
        // The one detail type of the layout is accepted; any other record stops the reading
        // instead of being skipped.
        if (tipo != QLatin1String(p.tipoDetalhe))
            l.falha(QStringLiteral("tipo de registro \"%1\" desconhecido").arg(tipo));
        confere_campos(l, p.detalhe, QStringLiteral("título"));
        TituloRetorno t;
        t.linha = l.linha();
        t.codigo = l.a(109, 2);
        const QString campo = l.a(p.posNosso, p.tamNosso);
        // A layout may bring its own function to extract the number, which also receives the
        // assignor; without one, the places are used as they stand, less the blanks around them.
        t.nossoNumero = p.nosso ? p.nosso(campo, c) : campo.trimmed();
        // A width of zero means the layout has no wallet places, and the title's carteira stays
        // empty.
        if (p.tamCarteira > 0)
            t.carteira = l.a(p.posCarteira, p.tamCarteira).trimmed();
        t.descricao = descricao(*p.ocorrencias, t.codigo);
        t.tipo = c400::tipo(p, t.codigo);
        // The date takes six places here, from 111, against the eight that segment U uses in the
        // 240 format.
        t.data = l.data(111, false, "data da ocorrência");
        t.valorDocumento = money::Centavos(l.z(153, 13, "valor do título"));
        t.valorDespesaCobranca = money::Centavos(l.z(p.posTarifa, p.tamTarifa, "valor da tarifa"));
        t.valorRecebido = money::Centavos(l.z(p.posPago, 13, "valor pago"));
        // Titles of every occurrence are returned, payments or not; the caller can tell them apart
        // with liquidacao().
        r.push_back(t);
    }
    // Without the type 9 record the file may have been cut short, so the titles gathered so far
    // are discarded with the exception rather than returned as a partial list.
    if (!trailer)
        throw Erro(QStringLiteral("Retorno inválido: falta o trailer do arquivo (linha %1).").arg(ls.size() + 1));
    return r;
}

} // namespace boleto::registro
