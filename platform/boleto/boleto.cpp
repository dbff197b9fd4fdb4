#include "platform/boleto/boleto.h"

#include <array>
#include <memory>

namespace boleto {

int modulo10(const QString& d)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = d.size() - 1; i >= 0; --i) {
        int p = d.at(i).digitValue() * peso;
        soma += p / 10 + p % 10;
        peso = peso == 2 ? 1 : 2;
    }
    return (10 - soma % 10) % 10;
}

int soma_pesos(const QString& d, int pesoMaximo)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = d.size() - 1; i >= 0; --i) {
        soma += d.at(i).digitValue() * peso;
        peso = peso == pesoMaximo ? 2 : peso + 1;
    }
    return soma;
}

namespace {

// 11 minus the remainder, with 10 and 11 given as zero: the rule most banks use.
int dv11(const QString& d, int pesoMaximo = 9)
{
    int r = 11 - soma_pesos(d, pesoMaximo) % 11;
    return r > 9 ? 0 : r;
}

// The remainder's rule of banks that give 0 for remainders 0 and 1.
int dv11_resto01(const QString& d, int pesoMaximo = 9)
{
    int r = soma_pesos(d, pesoMaximo) % 11;
    return r <= 1 ? 0 : 11 - r;
}

QString n(int v) { return QString::number(v); }

QString nosso(qint64 nossoNumero, int tamanho, const QString& banco)
{
    if (nossoNumero <= 0)
        throw Erro(QStringLiteral("Nosso número inválido: %1.").arg(nossoNumero));
    const QString t = QString::number(nossoNumero);
    if (t.size() > tamanho)
        throw Erro(QStringLiteral("O nosso número %1 excede os %2 dígitos aceitos pelo banco %3.")
                       .arg(t).arg(tamanho).arg(banco));
    return t.rightJustified(tamanho, QLatin1Char('0'));
}

class BancoBase : public Banco
{
public:
    BancoBase(const char* codigo, const char* digito, const char* nome) : c_(codigo), d_(digito), n_(nome) {}
    QString codigo() const override { return c_; }
    QString digito() const override { return d_; }
    QString nome() const override { return n_; }

protected:
    QString c_, d_, n_;
};

class BancoDoBrasil final : public BancoBase
{
public:
    BancoDoBrasil() : BancoBase("001", "9", "Banco do Brasil") {}
    bool temLayout(Layout) const override { return true; }

    // 4 and 6 digits: agreement + sequence (11) with a check digit; 7: agreement + 10, none.
    static QString convenio(const Cedente& c)
    {
        const QString v = digitos(c.convenio);
        if (v.size() != 4 && v.size() != 6 && v.size() != 7)
            throw Erro(QStringLiteral("O convênio do Banco do Brasil deve ter 4, 6 ou 7 dígitos."));
        return v;
    }
    static QString numero(const Cedente& c, qint64 nn)
    {
        const QString conv = convenio(c);
        return conv + nosso(nn, conv.size() == 7 ? 10 : 11 - conv.size(), QStringLiteral("001"));
    }
    static QString dv(const QString& nn11)
    {
        int r = soma_pesos(nn11, 9) % 11;
        int d = (11 - r) % 11;
        return d == 10 ? QStringLiteral("X") : n(d);
    }
    QString campoNossoNumero(const Cedente& c, qint64 nn, const QDate&) const override
    {
        const QString v = numero(c, nn);
        return v.size() == 17 ? v : v + QLatin1Char('-') + dv(v);
    }
    QString campoLivre(const Cedente& c, qint64 nn, const QDate&) const override
    {
        const QString v = numero(c, nn);
        const QString cart = zeros(c.carteira, 2, QStringLiteral("Carteira"));
        if (v.size() == 17)
            return QStringLiteral("000000") + v + cart;
        return v + zeros(c.agencia, 4, QStringLiteral("Agência")) + zeros(c.conta, 8, QStringLiteral("Conta")) + cart;
    }
};

class BancoDoNordeste final : public BancoBase
{
public:
    BancoDoNordeste() : BancoBase("004", "3", "Banco do Nordeste") {}
    bool temLayout(Layout l) const override { return l == Layout::Cnab400; }
    static QString dv(const QString& nn7) { return n(dv11_resto01(nn7, 8)); }
    // the wallet goes into the bar code: none would print a slip the bank does not know
    static QString carteira(const Cedente& c)
    {
        if (digitos(c.carteira).isEmpty())
            throw Erro(QStringLiteral("Informe a carteira da conta: o Banco do Nordeste a exige no código de barras."));
        return c.carteira;
    }
    QString campoNossoNumero(const Cedente&, qint64 nn, const QDate&) const override
    {
        const QString v = nosso(nn, 7, c_);
        return v + QLatin1Char('-') + dv(v);
    }
    QString campoLivre(const Cedente& c, qint64 nn, const QDate&) const override
    {
        const QString v = nosso(nn, 7, c_);
        return zeros(c.agencia, 4, QStringLiteral("Agência")) + zeros(c.conta, 7, QStringLiteral("Conta"))
               + zeros(c.contaDigito, 1, QStringLiteral("Dígito da conta")) + v + dv(v)
               + zeros(carteira(c), 2, QStringLiteral("Carteira")) + QStringLiteral("000");
    }
};

class Santander final : public BancoBase
{
public:
    Santander() : BancoBase("033", "7", "Santander") {}
    bool temLayout(Layout) const override { return true; }
    static QString dv(const QString& nn12)
    {
        int r = soma_pesos(nn12, 9) % 11;
        return n(r <= 1 ? 0 : r == 10 ? 1 : 11 - r);
    }
    QString campoNossoNumero(const Cedente&, qint64 nn, const QDate&) const override
    {
        const QString v = nosso(nn, 12, c_);
        return v + QLatin1Char('-') + dv(v);
    }
    QString campoLivre(const Cedente& c, qint64 nn, const QDate&) const override
    {
        const QString v = nosso(nn, 12, c_);
        return QStringLiteral("9") + zeros(c.codigoCedente, 7, QStringLiteral("Código do cedente")) + v + dv(v)
               + QStringLiteral("0") + zeros(c.carteira, 3, QStringLiteral("Carteira"));
    }
};

class Banrisul final : public BancoBase
{
public:
    Banrisul() : BancoBase("041", "8", "Banrisul") {}
    bool temLayout(Layout) const override { return true; }
    // The double check digit: modulo 10, then modulo 11 (weights to 7); a remainder of 1 bumps
    // the first digit and tries again.
    static QString nc(const QString& d)
    {
        int d1 = modulo10(d);
        for (;;) {
            int r = soma_pesos(d + n(d1), 7) % 11;
            if (r != 1)
                return n(d1) + n(r == 0 ? 0 : 11 - r);
            d1 = (d1 + 1) % 10;
        }
    }
    QString campoNossoNumero(const Cedente&, qint64 nn, const QDate&) const override
    {
        const QString v = nosso(nn, 8, c_);
        return v + QLatin1Char('-') + nc(v);
    }
    // The code as the bank gives it carries its two check digits: the bar code takes the seven
    // before them.
    static QString codigo(const Cedente& c)
    {
        const QString v = digitos(c.codigoCedente);
        return v.size() == 9 ? v.left(7) : zeros(c.codigoCedente, 7, QStringLiteral("Código do cedente"));
    }
    QString campoLivre(const Cedente& c, qint64 nn, const QDate&) const override
    {
        const QString l = QStringLiteral("21") + zeros(c.agencia, 4, QStringLiteral("Agência")) + codigo(c) + nosso(nn, 8, c_)
                          + QStringLiteral("40");
        return l + nc(l);
    }
};

class Caixa final : public BancoBase
{
public:
    Caixa() : BancoBase("104", "0", "Caixa Econômica Federal") {}
    bool temLayout(Layout) const override { return true; }
    // Wallet (1 registered, 2 unregistered), 4 (the assignor issues), then 15 digits. The bank
    // names the wallets 14 and 24 by both digits: the first is the wallet.
    static QString numero(const Cedente& c, qint64 nn)
    {
        // as typed: letters are no wallet of this bank ("SR" read as its digits would be 1)
        QString cart = c.carteira.trimmed();
        if (cart.isEmpty())
            cart = QStringLiteral("1");
        if (cart == QLatin1String("14") || cart == QLatin1String("24"))
            cart = cart.left(1);
        if (cart != QLatin1String("1") && cart != QLatin1String("2"))
            throw Erro(QStringLiteral("A carteira da Caixa deve ser 1 ou 14 (registrada) ou 2 ou 24 (sem registro)."));
        return cart + QStringLiteral("4") + nosso(nn, 15, QStringLiteral("104"));
    }
    QString campoNossoNumero(const Cedente& c, qint64 nn, const QDate&) const override
    {
        const QString v = numero(c, nn);
        return v.left(2) + QLatin1Char('/') + v.mid(2) + QLatin1Char('-') + n(dv11(v));
    }
    QString campoLivre(const Cedente& c, qint64 nn, const QDate&) const override
    {
        const QString v = numero(c, nn);
        const QString ben = zeros(c.codigoCedente, 6, QStringLiteral("Código do beneficiário"));
        const QString l = ben + n(dv11(ben)) + v.mid(2, 3) + v.at(0) + v.mid(5, 3) + v.at(1) + v.mid(8, 9);
        return l + n(dv11(l));
    }
};

class Bradesco final : public BancoBase
{
public:
    Bradesco() : BancoBase("237", "2", "Bradesco") {}
    bool temLayout(Layout) const override { return true; }
    static QString dv(const QString& cart, const QString& nn11)
    {
        int r = soma_pesos(cart + nn11, 7) % 11;
        return r == 0 ? QStringLiteral("0") : r == 1 ? QStringLiteral("P") : n(11 - r);
    }
    QString campoNossoNumero(const Cedente& c, qint64 nn, const QDate&) const override
    {
        const QString cart = zeros(c.carteira, 2, QStringLiteral("Carteira"));
        const QString v = nosso(nn, 11, c_);
        return cart + QLatin1Char('/') + v + QLatin1Char('-') + dv(cart, v);
    }
    QString campoLivre(const Cedente& c, qint64 nn, const QDate&) const override
    {
        return zeros(c.agencia, 4, QStringLiteral("Agência")) + zeros(c.carteira, 2, QStringLiteral("Carteira"))
               + nosso(nn, 11, c_) + zeros(c.conta, 7, QStringLiteral("Conta")) + QStringLiteral("0");
    }
};

class Itau final : public BancoBase
{
public:
    Itau() : BancoBase("341", "7", "Itaú") {}
    bool temLayout(Layout) const override { return true; }
    // These wallets check the number without the branch and account.
    static bool carteiraSemConta(const QString& cart)
    {
        static const QStringList s{"126", "131", "146", "150", "168"};
        return s.contains(cart);
    }
    static QString dac(const Cedente& c, const QString& cart, const QString& nn8)
    {
        if (carteiraSemConta(cart))
            return n(modulo10(cart + nn8));
        return n(modulo10(zeros(c.agencia, 4, QStringLiteral("Agência")) + zeros(c.conta, 5, QStringLiteral("Conta")) + cart
                          + nn8));
    }
    QString campoNossoNumero(const Cedente& c, qint64 nn, const QDate&) const override
    {
        const QString cart = zeros(c.carteira, 3, QStringLiteral("Carteira"));
        const QString v = nosso(nn, 8, c_);
        return cart + QLatin1Char('/') + v + QLatin1Char('-') + dac(c, cart, v);
    }
    QString campoLivre(const Cedente& c, qint64 nn, const QDate&) const override
    {
        const QString cart = zeros(c.carteira, 3, QStringLiteral("Carteira"));
        const QString v = nosso(nn, 8, c_);
        const QString ag = zeros(c.agencia, 4, QStringLiteral("Agência"));
        const QString ct = zeros(c.conta, 5, QStringLiteral("Conta"));
        return cart + v + dac(c, cart, v) + ag + ct + n(modulo10(ag + ct)) + QStringLiteral("000");
    }
    QString agenciaCodigo(const Cedente& c) const override
    {
        const QString ag = zeros(c.agencia, 4, QStringLiteral("Agência"));
        const QString ct = zeros(c.conta, 5, QStringLiteral("Conta"));
        return ag + QStringLiteral(" / ") + ct + QLatin1Char('-') + n(modulo10(ag + ct));
    }
};

class Hsbc final : public BancoBase
{
public:
    Hsbc() : BancoBase("399", "9", "HSBC") {}
    bool temLayout(Layout l) const override { return l == Layout::Cnab400; }
    static QString dv(const QString& nn10) { return n(dv11_resto01(nn10, 7)); }
    // Registered collection ("CSB"): ten digits and their check digit.
    QString campoNossoNumero(const Cedente&, qint64 nn, const QDate&) const override
    {
        const QString v = nosso(nn, 10, c_);
        return QStringLiteral("CSB/") + v + QLatin1Char('-') + dv(v);
    }
    QString campoLivre(const Cedente& c, qint64 nn, const QDate&) const override
    {
        const QString v = nosso(nn, 10, c_);
        return v + dv(v) + zeros(c.agencia, 4, QStringLiteral("Agência")) + zeros(c.conta, 7, QStringLiteral("Conta"))
               + QStringLiteral("001");
    }
};

class Sicredi final : public BancoBase
{
public:
    Sicredi() : BancoBase("748", "X", "Sicredi") {}
    bool temLayout(Layout l) const override { return l == Layout::Cnab240; }
    // Year of issue, the byte 2 (numbered by the assignor), five digits of sequence.
    static QString numero(qint64 nn, const QDate& emissao)
    {
        if (!emissao.isValid())
            throw Erro(QStringLiteral("Sicredi: o nosso número precisa da data de emissão."));
        return QString::number(emissao.year() % 100).rightJustified(2, QLatin1Char('0')) + QStringLiteral("2")
               + nosso(nn, 5, QStringLiteral("748"));
    }
    static QString posto(const Cedente& c) { return zeros(c.agenciaDigito, 2, QStringLiteral("Posto")); }
    static QString dv(const Cedente& c, const QString& nn8)
    {
        return n(dv11(zeros(c.agencia, 4, QStringLiteral("Agência")) + posto(c)
                      + zeros(c.codigoCedente, 5, QStringLiteral("Código do beneficiário")) + nn8));
    }
    QString campoNossoNumero(const Cedente& c, qint64 nn, const QDate& emissao) const override
    {
        const QString v = numero(nn, emissao);
        return v.left(2) + QLatin1Char('/') + v.mid(2) + QLatin1Char('-') + dv(c, v);
    }
    QString campoLivre(const Cedente& c, qint64 nn, const QDate& emissao) const override
    {
        const QString v = numero(nn, emissao);
        const QString l = QStringLiteral("11") + v + dv(c, v) + zeros(c.agencia, 4, QStringLiteral("Agência")) + posto(c)
                          + zeros(c.codigoCedente, 5, QStringLiteral("Código do beneficiário")) + QStringLiteral("10");
        return l + n(dv11(l));
    }
};

class Bancoob final : public BancoBase
{
public:
    Bancoob() : BancoBase("756", "0", "Bancoob") {}
    bool temLayout(Layout) const override { return true; }
    // Weights 3, 1, 9, 7 from the left over branch, client code (10) and number.
    static QString dv(const Cedente& c, const QString& nn7)
    {
        const QString d = zeros(c.agencia, 4, QStringLiteral("Agência"))
                          + zeros(c.codigoCedente, 10, QStringLiteral("Código do cliente")) + nn7;
        static const std::array<int, 4> pesos{3, 1, 9, 7};
        int soma = 0;
        for (qsizetype i = 0; i < d.size(); ++i)
            soma += d.at(i).digitValue() * pesos[size_t(i % 4)];
        int r = soma % 11;
        return n(r <= 1 ? 0 : 11 - r);
    }
    QString campoNossoNumero(const Cedente& c, qint64 nn, const QDate&) const override
    {
        const QString v = nosso(nn, 7, c_);
        return v + QLatin1Char('-') + dv(c, v);
    }
    QString campoLivre(const Cedente& c, qint64 nn, const QDate&) const override
    {
        const QString v = nosso(nn, 7, c_);
        QString cart = digitos(c.carteira);
        QString mod = digitos(c.modalidade);
        return zeros(cart.isEmpty() ? QStringLiteral("1") : cart, 1, QStringLiteral("Carteira"))
               + zeros(c.agencia, 4, QStringLiteral("Agência"))
               + zeros(mod.isEmpty() ? QStringLiteral("01") : mod, 2, QStringLiteral("Modalidade"))
               + zeros(c.codigoCedente, 7, QStringLiteral("Código do cliente")) + v + dv(c, v) + QStringLiteral("001");
    }
};

const std::vector<std::unique_ptr<Banco>>& tabela()
{
    static const std::vector<std::unique_ptr<Banco>> t = [] {
        std::vector<std::unique_ptr<Banco>> v;
        v.push_back(std::make_unique<BancoDoBrasil>());
        v.push_back(std::make_unique<BancoDoNordeste>());
        v.push_back(std::make_unique<Santander>());
        v.push_back(std::make_unique<Banrisul>());
        v.push_back(std::make_unique<Caixa>());
        v.push_back(std::make_unique<Bradesco>());
        v.push_back(std::make_unique<Itau>());
        v.push_back(std::make_unique<Hsbc>());
        v.push_back(std::make_unique<Sicredi>());
        v.push_back(std::make_unique<Bancoob>());
        return v;
    }();
    return t;
}

} // namespace

QString sem_acentos(const QString& texto)
{
    QString r;
    for (QChar ch : texto.normalized(QString::NormalizationForm_D)) {
        if (ch.category() == QChar::Mark_NonSpacing)
            continue;
        r += ch.unicode() >= 0x20 && ch.unicode() < 0x7f ? ch : QLatin1Char(' ');
    }
    return r;
}

QString digitos(const QString& texto)
{
    QString r;
    for (QChar ch : texto)
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            r += ch;
    return r;
}

bool outro_algarismo(const QString& texto)
{
    for (const char32_t u : QStringView(texto).toUcs4())
        if (QChar::isNumber(u) && (u < U'0' || u > U'9'))
            return true;
    return false;
}

void algarismos(const QString& texto, const QString& campo)
{
    if (outro_algarismo(texto))
        throw Erro(QStringLiteral("%1 \"%2\" tem algarismos que não são de 0 a 9.").arg(campo, texto.trimmed()));
}

void so_algarismos(const QString& texto, const QString& campo)
{
    algarismos(texto, campo);
    for (QChar ch : texto)
        if (ch.isLetter())
            throw Erro(QStringLiteral("%1 \"%2\" tem letras: o campo só leva algarismos de 0 a 9.").arg(campo, texto.trimmed()));
}

void identificador(const QString& texto, const QString& campo)
{
    algarismos(texto, campo);
    for (QChar ch : texto.normalized(QString::NormalizationForm_D))
        if (ch.category() != QChar::Mark_NonSpacing && ch != QLatin1Char(' ') && (ch.unicode() < 0x21 || ch.unicode() >= 0x7f))
            throw Erro(QStringLiteral("%1 \"%2\" tem caracteres que o arquivo do banco não aceita.").arg(campo, texto.trimmed()));
}

namespace {

// Banks whose slip and file write the wallet as digits. HSBC names its wallets "CNR" and "CSB" and
// builds its slip without the field, Banrisul and Sicredi read none, and Caixa refuses anything but
// its four wallets in its own words.
bool carteira_em_algarismos(const Banco& b)
{
    static const QStringList semCarteira{"041", "104", "399", "748"};
    return !semCarteira.contains(b.codigo());
}

} // namespace

void confere_algarismos(const Banco& b, const Cedente& c)
{
    // a check digit may be a letter (Banco do Brasil's "X"), an address number "S/N"
    const std::pair<const QString*, const char*> campos[] = {
        {&c.agenciaDigito, "Dígito da agência"}, {&c.contaDigito, "Dígito da conta"}, {&c.carteira, "Carteira"},
        {&c.numero, "Número do endereço do cedente"}};
    for (const auto& [valor, campo] : campos)
        algarismos(*valor, QString::fromUtf8(campo));
    // every slip and file writes these as digits: a letter dropped would send another number
    const std::pair<const QString*, const char*> soAlgarismos[] = {
        {&c.agencia, "Agência"}, {&c.conta, "Número da conta"}, {&c.codigoCedente, "Cód. Cedente"},
        {&c.convenio, "Convênio"}, {&c.modalidade, "Modalidade"}, {&c.codigoTransmissao, "Código de transmissão"},
        {&c.cnpjcpf, "CNPJ/CPF do cedente"}, {&c.cep, "CEP do cedente"}};
    for (const auto& [valor, campo] : soAlgarismos)
        so_algarismos(*valor, QString::fromUtf8(campo));
    if (carteira_em_algarismos(b))
        so_algarismos(c.carteira, QStringLiteral("Carteira"));
}

QString zeros(const QString& texto, int n, const QString& campo)
{
    algarismos(texto, campo);
    QString d = digitos(texto);
    // leading zeros beyond the width carry no value
    while (d.size() > n && d.startsWith(QLatin1Char('0')))
        d.remove(0, 1);
    if (d.size() > n)
        throw Erro(QStringLiteral("%1 \"%2\" tem mais de %3 dígitos.").arg(campo, texto).arg(n));
    return d.rightJustified(n, QLatin1Char('0'));
}

int fator_vencimento(const QDate& vencimento)
{
    static const QDate base(1997, 10, 7);
    const qint64 dias = vencimento.isValid() ? base.daysTo(vencimento) : -1;
    if (dias < 1000)
        throw Erro(QStringLiteral("Data de vencimento inválida para o boleto: %1.")
                       .arg(vencimento.toString(QStringLiteral("dd/MM/yyyy"))));
    return int((dias - 1000) % 9000 + 1000);
}

QString vencimento_fora_do_fator(const QDate& emissao, const QDate& vencimento)
{
    const QString formato = QStringLiteral("dd/MM/yyyy");
    try {
        fator_vencimento(vencimento);
    } catch (const Erro& e) {
        return e.mensagem();
    }
    const QDate dia = emissao.isValid() ? emissao : QDate::currentDate();
    const QDate ultimo = dia.addDays(8999);
    if (vencimento > ultimo)
        return QStringLiteral("Vencimento %1: o código de barras do boleto emitido em %2 leva vencimentos até %3; o banco "
                              "leria outro dia.")
            .arg(vencimento.toString(formato), dia.toString(formato), ultimo.toString(formato));
    return {};
}

int digito_geral(const QString& barras43)
{
    int r = 11 - soma_pesos(barras43, 9) % 11;
    return r == 0 || r == 10 || r == 11 ? 1 : r;
}

QString codigo_barras(const QString& banco, const QDate& emissao, const QDate& vencimento, money::Centavos valor,
                      const QString& campoLivre)
{
    if (const QString fora = vencimento_fora_do_fator(emissao, vencimento); !fora.isEmpty())
        throw Erro(fora);
    if (valor.valor() <= 0 || valor.valor() > 9999999999LL)
        throw Erro(QStringLiteral("Valor do boleto fora do intervalo aceito: %1.").arg(valor.texto()));
    if (campoLivre.size() != 25 || digitos(campoLivre) != campoLivre)
        throw Erro(QStringLiteral("Campo livre do boleto inválido: %1.").arg(campoLivre));
    const QString resto = QString::number(fator_vencimento(vencimento))
                          + QString::number(valor.valor()).rightJustified(10, QLatin1Char('0')) + campoLivre;
    const QString semDv = banco + QStringLiteral("9") + resto;
    return banco + QStringLiteral("9") + QString::number(digito_geral(semDv)) + resto;
}

QString linha_digitavel(const QString& b)
{
    if (b.size() != 44 || digitos(b) != b)
        throw Erro(QStringLiteral("Código de barras inválido: %1.").arg(b));
    const QString livre = b.mid(19, 25);
    const QString c1 = b.left(4) + livre.left(5);
    const QString c2 = livre.mid(5, 10);
    const QString c3 = livre.mid(15, 10);
    return c1 + QString::number(modulo10(c1)) + c2 + QString::number(modulo10(c2)) + c3
           + QString::number(modulo10(c3)) + b.at(4) + b.mid(5, 14);
}

QString barras_da_linha(const QString& linha)
{
    const QString l = digitos(linha);
    if (l.size() != 47)
        throw Erro(QStringLiteral("A linha digitável deve ter 47 dígitos."));
    const QString c1 = l.left(9), c2 = l.mid(10, 10), c3 = l.mid(21, 10);
    if (modulo10(c1) != l.at(9).digitValue() || modulo10(c2) != l.at(20).digitValue()
        || modulo10(c3) != l.at(31).digitValue())
        throw Erro(QStringLiteral("Dígito verificador da linha digitável não confere."));
    const QString b = c1.left(4) + l.at(32) + l.mid(33, 14) + c1.mid(4) + c2 + c3;
    if (digito_geral(b.left(4) + b.mid(5)) != b.at(4).digitValue())
        throw Erro(QStringLiteral("Dígito geral da linha digitável não confere."));
    return b;
}

QString formata_linha(const QString& l)
{
    return l.left(5) + QLatin1Char('.') + l.mid(5, 5) + QLatin1Char(' ') + l.mid(10, 5) + QLatin1Char('.') + l.mid(15, 6)
           + QLatin1Char(' ') + l.mid(21, 5) + QLatin1Char('.') + l.mid(26, 6) + QLatin1Char(' ') + l.mid(32, 1)
           + QLatin1Char(' ') + l.mid(33);
}

QString Banco::agenciaCodigo(const Cedente& c) const
{
    QString r = c.agencia.trimmed();
    if (!c.agenciaDigito.trimmed().isEmpty())
        r += QLatin1Char('-') + c.agenciaDigito.trimmed();
    const QString cod = c.codigoCedente.trimmed().isEmpty() ? c.conta.trimmed() : c.codigoCedente.trimmed();
    r += QStringLiteral(" / ") + cod;
    if (c.codigoCedente.trimmed().isEmpty() && !c.contaDigito.trimmed().isEmpty())
        r += QLatin1Char('-') + c.contaDigito.trimmed();
    return r;
}

QString Banco::nossoNumeroCompleto(const QString& campo) const
{
    QString v = campo;
    for (QChar ch : {QLatin1Char('.'), QLatin1Char('-'), QLatin1Char('/'), QLatin1Char(' ')})
        v.remove(ch);
    const QString c = codigo();
    if (c == QLatin1String("399"))
        return v.mid(3, 19);
    if (c == QLatin1String("341"))
        return v.mid(3, 8);
    if (c == QLatin1String("033"))
        return v.left(12);
    if (c == QLatin1String("001") || c == QLatin1String("041") || c == QLatin1String("748"))
        return v;
    return v.left(v.size() - 1);
}

QString Banco::chaveLiquidacao(const Cedente& c, const QString& nossoNumero, const QString& carteira) const
{
    const QString b = codigo();
    if (b == QLatin1String("237") || b == QLatin1String("104"))
        return carteira + nossoNumero;
    if (b == QLatin1String("001"))
        return digitos(c.convenio) + nossoNumero;
    if (b == QLatin1String("033"))
        return nossoNumero.left(nossoNumero.size() - 1);
    return nossoNumero;
}

QString Banco::chaveOutra(const QString& nossoNumero, const QString& carteira) const
{
    const QString b = codigo();
    if (b == QLatin1String("237") || b == QLatin1String("104"))
        return carteira + nossoNumero;
    return nossoNumero;
}

const Banco& banco(const QString& codigo)
{
    const QString c = codigo.trimmed();
    for (const auto& b : tabela())
        if (b->codigo() == c)
            return *b;
    throw Erro(QStringLiteral("Banco %1 não é suportado para boletos.").arg(c.isEmpty() ? QStringLiteral("(vazio)") : c));
}

QStringList codigos_bancos()
{
    QStringList r;
    for (const auto& b : tabela())
        r << b->codigo();
    return r;
}

Composicao compoe(const Banco& b, const Cedente& c, qint64 nossoNumero, const QDate& emissao, const QDate& vencimento,
                  money::Centavos valor)
{
    confere_algarismos(b, c);
    Composicao r;
    r.campoNossoNumero = b.campoNossoNumero(c, nossoNumero, emissao);
    r.nossoNumeroCompleto = b.nossoNumeroCompleto(r.campoNossoNumero);
    r.campoLivre = b.campoLivre(c, nossoNumero, emissao);
    r.codigoBarras = codigo_barras(b.codigo(), emissao, vencimento, valor, r.campoLivre);
    r.linhaDigitavel = linha_digitavel(r.codigoBarras);
    return r;
}

} // namespace boleto
