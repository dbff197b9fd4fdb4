#include "platform/boleto/cnab.h"
#include "platform/boleto/cnab_registro.h"

namespace boleto {

namespace registro {

QList<QByteArray> linhas_de(const QByteArray& arquivo, int tamanho)
{
    QList<QByteArray> ls = arquivo.split('\n');
    for (QByteArray& l : ls)
        if (l.endsWith('\r'))
            l.chop(1);
    // a final line break, or the end-of-file mark of old systems, is not a record
    while (!ls.isEmpty() && (ls.last().isEmpty() || ls.last() == "\x1a"))
        ls.removeLast();
    if (ls.isEmpty())
        throw Erro(QStringLiteral("O arquivo de retorno está vazio."));
    for (qsizetype i = 0; i < ls.size(); ++i)
        if (ls[i].size() != tamanho)
            throw Erro(QStringLiteral("Retorno inválido na linha %1: tamanho %2, esperado %3.")
                           .arg(i + 1).arg(ls[i].size()).arg(tamanho));
    return ls;
}

QString carteira_santander(const Cedente& c, const std::map<QString, QString>& codigos, const char* cnab)
{
    const QString cart = digitos(c.carteira);
    if (auto it = codigos.find(cart.right(3).rightJustified(3, QLatin1Char('0'))); it != codigos.end())
        return it->second;
    if (cart.size() == 1)
        return cart;
    throw Erro(QStringLiteral("A carteira \"%1\" do Santander não tem código para a remessa CNAB %2 (101, 102 ou 201).")
                   .arg(c.carteira, QString::fromLatin1(cnab)));
}

QString transmissao_santander(const Cedente& c, int tamanho)
{
    if (digitos(c.codigoTransmissao).isEmpty())
        throw Erro(QStringLiteral("O Santander exige o código de transmissão da conta para a remessa."));
    return zeros(c.codigoTransmissao, tamanho, QStringLiteral("Código de transmissão"));
}

} // namespace registro

namespace {

QString nome_cnab(Layout l) { return l == Layout::Cnab240 ? QStringLiteral("240") : QStringLiteral("400"); }

void confere_layout(const Banco& b, Layout l)
{
    if (!b.temLayout(l))
        throw Erro(QStringLiteral("O banco %1 (%2) não tem o layout CNAB %3.").arg(b.codigo(), b.nome(), nome_cnab(l)));
    // The bank has the layout, but its record positions were not at hand to be checked: no file
    // is written or read on a guess.
    const bool semLeiaute = l == Layout::Cnab400 && (b.codigo() == QLatin1String("004") || b.codigo() == QLatin1String("399"));
    if (semLeiaute)
        throw Erro(QStringLiteral("O layout CNAB %3 do banco %1 (%2) ainda não está disponível: o sistema não gera a remessa "
                                  "nem lê o retorno deste banco.")
                       .arg(b.codigo(), b.nome(), nome_cnab(l)));
}


// A payer's or guarantor's fields of digits and codes (`dono`: "do sacado ACME"), as the
// account's (confere_algarismos): the file takes the digits alone, a state its two letters.
void confere_pessoa(const Pessoa& p, const QString& dono)
{
    so_algarismos(p.cnpjcpf, QStringLiteral("CNPJ/CPF ") + dono);
    algarismos(p.numero, QStringLiteral("Número do endereço ") + dono);
    so_algarismos(p.cep, QStringLiteral("CEP ") + dono);
    identificador(p.uf, QStringLiteral("UF ") + dono);
}

// A title's own codes: what the payer typed as the document number reaches the bank as typed.
void confere_codigos(const TituloRemessa& t, const QString& dono)
{
    identificador(t.numeroDocumento, QStringLiteral("Número do documento ") + dono);
    identificador(t.seuNumero, QStringLiteral("Seu número ") + dono);
    identificador(t.especie, QStringLiteral("Espécie do documento ") + dono);
}

// Every field of digits or codes of every title, by name, before a line is written.
void confere_algarismos(const std::vector<TituloRemessa>& titulos)
{
    for (const TituloRemessa& t : titulos) {
        const QString sacado = QStringLiteral("do sacado ") + t.sacado.nome.trimmed();
        confere_codigos(t, sacado);
        confere_pessoa(t.sacado, sacado);
        confere_pessoa(t.avalista, QStringLiteral("do avalista ") + t.avalista.nome.trimmed());
    }
}

// A registration asks the bank to keep the payer's document and postcode: without them, or with
// a number of digits no CPF, CNPJ or CEP has (a short one would go out zero-filled as another),
// it rejects the title only in its return, after the counters moved. A write-off or a due-date
// change names a title the bank already holds.
void confere_registro(const std::vector<TituloRemessa>& titulos)
{
    QStringList faltam, erradas;
    for (const TituloRemessa& t : titulos) {
        if (t.movimento != Movimento::Registro)
            continue;
        const QString conta = QStringLiteral("Conta %1 (%2): ").arg(t.seuNumero, t.sacado.nome.trimmed());
        const QString doc = digitos(t.sacado.cnpjcpf), cep = digitos(t.sacado.cep);
        QStringList campos;
        if (doc.isEmpty())
            campos << QStringLiteral("CNPJ/CPF");
        if (cep.isEmpty())
            campos << QStringLiteral("CEP");
        if (!campos.isEmpty())
            faltam << conta + QStringLiteral("sem ") + campos.join(QStringLiteral(" e "));
        if (!doc.isEmpty() && doc.size() != 11 && doc.size() != 14)
            erradas << conta + QStringLiteral("CNPJ/CPF \"%1\" com %2 dígitos (CPF tem 11, CNPJ 14)").arg(t.sacado.cnpjcpf.trimmed()).arg(doc.size());
        if (!cep.isEmpty() && cep.size() != 8)
            erradas << conta + QStringLiteral("CEP \"%1\" com %2 dígitos (o CEP tem 8)").arg(t.sacado.cep.trimmed()).arg(cep.size());
    }
    if (!faltam.isEmpty())
        throw Erro(QStringLiteral("O banco não registra boletos de sacados sem CNPJ/CPF ou CEP. Complete o cadastro dos clientes "
                                  "e gere a remessa novamente:\n")
                   + faltam.join(QLatin1Char('\n')));
    if (!erradas.isEmpty())
        throw Erro(QStringLiteral("O banco não registra boletos de sacados com CNPJ/CPF ou CEP inválido. Corrija o cadastro dos "
                                  "clientes e gere a remessa novamente:\n")
                   + erradas.join(QLatin1Char('\n')));
}

// A date the file or the slip it registers would give the bank as another day: a due date out of
// the factor's cycle from the issue, and in CNAB 400, whose dates carry two digits of the year, a
// date outside 2000–2099.
void confere_datas(Layout l, const std::vector<TituloRemessa>& titulos)
{
    const QString formato = QStringLiteral("dd/MM/yyyy");
    QStringList erradas;
    for (const TituloRemessa& t : titulos) {
        const QString conta = QStringLiteral("Conta %1 (%2): ").arg(t.seuNumero, t.sacado.nome.trimmed());
        if (const QString fora = vencimento_fora_do_fator(t.emissao, t.vencimento); !fora.isEmpty())
            erradas << conta + fora;
        if (l != Layout::Cnab400)
            continue;
        for (const auto& [data, nome] : {std::pair{t.vencimento, "vencimento"}, {t.emissao, "emissão"}})
            if (data.isValid() && (data.year() < 2000 || data.year() > 2099))
                erradas << conta + QStringLiteral("%1 %2: a remessa CNAB 400 leva só datas de 01/01/2000 a 31/12/2099.")
                                       .arg(QString::fromUtf8(nome), data.toString(formato));
    }
    if (!erradas.isEmpty())
        throw Erro(QStringLiteral("O banco leria outra data nestes boletos. Corrija as datas das contas e gere a remessa "
                                  "novamente:\n")
                   + erradas.join(QLatin1Char('\n')));
}

} // namespace

QByteArray gera_remessa(const Banco& b, Layout l, const Cedente& c, const std::vector<TituloRemessa>& titulos,
                        int sequencia, const QDateTime& agora)
{
    confere_layout(b, l);
    if (titulos.empty())
        throw Erro(QStringLiteral("Nenhum boleto para a remessa."));
    confere_algarismos(b, c);
    confere_algarismos(titulos);
    confere_registro(titulos);
    confere_datas(l, titulos);
    return l == Layout::Cnab240 ? registro::remessa240(b, c, titulos, sequencia, agora)
                                : registro::remessa400(b, c, titulos, sequencia, agora);
}

QString nome_remessa(const Banco& b, const Cedente& c, const QDate& dia, int contadorDia)
{
    if (b.codigo() == QLatin1String("748")) {
        static const char meses[] = "123456789OND";
        if (contadorDia < 1 || contadorDia > 9)
            throw Erro(QStringLiteral("O Sicredi aceita no máximo 9 remessas por dia."));
        const QString ext = contadorDia == 1 ? QStringLiteral("CRM") : QStringLiteral("RM%1").arg(contadorDia);
        return zeros(c.codigoCedente, 5, QStringLiteral("Código do beneficiário")) + QLatin1Char(meses[dia.month() - 1])
               + dia.toString(QStringLiteral("dd")) + QLatin1Char('.') + ext;
    }
    return QStringLiteral("cb") + dia.toString(QStringLiteral("ddMM"))
           + QString::number(contadorDia).rightJustified(2, QLatin1Char('0')) + QStringLiteral(".rem");
}

namespace {

// Where each writer puts, in a remittance's header, the assignor's fields that tell one account of
// the bank from another: its code or agreement, and the branch and account where the header has them.
std::vector<registro::CampoCedente> cedente_na_remessa(const Banco& b, const Cedente& c, bool c240)
{
    const QString k = b.codigo();
    const QString ag = QStringLiteral("agência"), ct = QStringLiteral("conta"), cod = QStringLiteral("cedente");
    if (c240) {
        if (k == QLatin1String("033"))
            return {{33, 15, c.codigoTransmissao, cod}};
        if (k == QLatin1String("104"))
            return {{53, 5, c.agencia, ag}, {59, 6, c.codigoCedente, cod}};
        if (k == QLatin1String("341"))
            return {{53, 5, c.agencia, ag}, {59, 12, c.conta, ct}};
        if (k == QLatin1String("001"))
            return {{33, 9, c.convenio, cod}, {53, 5, c.agencia, ag}, {59, 12, c.conta, ct}};
        const QString conv = digitos(c.convenio).isEmpty() ? c.codigoCedente : c.convenio;
        return {{33, 20, conv, cod}, {53, 5, c.agencia, ag},
                {59, 12, k == QLatin1String("748") ? c.codigoCedente : c.conta, ct}};
    }
    if (k == QLatin1String("237"))
        return {{27, 20, c.codigoCedente, cod}};
    if (k == QLatin1String("341"))
        return {{27, 4, c.agencia, ag}, {33, 5, c.conta, ct}};
    if (k == QLatin1String("001"))
        return {{27, 4, c.agencia, ag}, {32, 8, c.conta, ct}, {130, 7, c.convenio, cod}};
    if (k == QLatin1String("033"))
        return {{27, 20, c.codigoTransmissao, cod}};
    if (k == QLatin1String("041"))
        return {{27, 4, c.agencia, ag}, {31, 9, c.codigoCedente, cod}};
    if (k == QLatin1String("104"))
        return {{27, 4, c.agencia, ag}, {31, 6, c.codigoCedente, cod}};
    if (k == QLatin1String("756"))
        return {{27, 4, c.agencia, ag}, {32, 9, c.codigoCedente, cod}};
    return {};
}

} // namespace

DonoRemessa remessa_confere(const QByteArray& arquivo, const Banco& b, const Cedente& c, const QDate& dia, int sequencia)
{
    // the header's own length tells its layout: the account's may have changed since
    const qsizetype fim = arquivo.indexOf("\r\n");
    const QByteArray h = arquivo.left(fim);
    const bool c240 = h.size() == 240;
    if (!c240 && h.size() != 400)
        return DonoRemessa::OutraConta;
    // a remittance's file header: record 0, and 1 for a remittance
    const bool header = c240 ? h.at(7) == '0' && h.at(142) == '1' : h.startsWith("01");
    if (!header || h.mid(c240 ? 0 : 76, 3) != b.codigo().toLatin1())
        return DonoRemessa::OutraConta;
    for (const registro::CampoCedente& f : cedente_na_remessa(b, c, c240))
        if (!registro::mesmo_numero(QString::fromLatin1(h.mid(f.pos - 1, f.tam)), f.conta))
            return DonoRemessa::OutraConta;
    if (!dia.isValid())
        return DonoRemessa::OutraRemessa;
    const QByteArray data = dia.toString(c240 ? QStringLiteral("ddMMyyyy") : QStringLiteral("ddMMyy")).toLatin1();
    if (h.mid(c240 ? 143 : 94, data.size()) != data)
        return DonoRemessa::OutraRemessa;
    // where each writer puts the sequence; Itau's headers, and the CNAB 400 of Santander and
    // Banrisul, carry none
    const QString k = b.codigo();
    int pos = 0, tam = 0;
    if (c240) {
        if (k != QLatin1String("341"))
            pos = 158, tam = 6;
    } else if (k == QLatin1String("001") || k == QLatin1String("756")) {
        pos = 101, tam = 7;
    } else if (k == QLatin1String("237")) {
        pos = 111, tam = 7;
    } else if (k == QLatin1String("104")) {
        pos = 390, tam = 5;
    }
    if (pos == 0)
        return DonoRemessa::EstaRemessa;
    bool ok = false;
    const int n = h.mid(pos - 1, tam).toInt(&ok);
    return ok && n == sequencia ? DonoRemessa::EstaRemessa : DonoRemessa::OutraRemessa;
}

// A return names the assignor by these fields; one left empty would let another firm's file through.
void confere_cedente(const Banco& b, const Cedente& c)
{
    QStringList faltam;
    if (digitos(c.agencia).isEmpty())
        faltam << QStringLiteral("Agência");
    if (digitos(c.conta).isEmpty())
        faltam << QStringLiteral("Número da conta");
    // Itaú knows the assignor by branch and account; Banco do Brasil by the agreement
    if (b.codigo() == QLatin1String("001")) {
        if (digitos(c.convenio).isEmpty())
            faltam << QStringLiteral("Convênio");
    } else if (b.codigo() != QLatin1String("341") && digitos(c.codigoCedente).isEmpty()) {
        faltam << QStringLiteral("Cód. Cedente");
    }
    if (!faltam.isEmpty())
        throw Erro(QStringLiteral("A conta não tem %1 preenchido: o retorno só é lido contra os dados do cedente.")
                       .arg(faltam.join(QStringLiteral(", "))));
}


std::vector<TituloRetorno> le_retorno(const QByteArray& arquivo, const Banco& b, Layout l, const Cedente& c)
{
    confere_layout(b, l);
    confere_algarismos(b, c);
    confere_cedente(b, c);
    return l == Layout::Cnab240 ? registro::retorno240(arquivo, b, c) : registro::retorno400(arquivo, b, c);
}

} // namespace boleto
