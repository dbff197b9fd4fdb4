#include "platform/boleto/cnab.h"

#include <map>

namespace boleto {

namespace {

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

QString doc(const Pessoa& p) { return digitos(p.cnpjcpf); }

QString endereco(const Pessoa& p)
{
    QString e = p.logradouro.trimmed();
    if (!p.numero.trimmed().isEmpty())
        e += QStringLiteral(", ") + p.numero.trimmed();
    if (!p.complemento.trimmed().isEmpty())
        e += QLatin1Char(' ') + p.complemento.trimmed();
    return e;
}

QString codigoMovimento(Movimento m)
{
    switch (m) {
    case Movimento::Registro: return QStringLiteral("01");
    case Movimento::Baixa: return QStringLiteral("02");
    case Movimento::AlteracaoVencimento: return QStringLiteral("06");
    }
    return QStringLiteral("01");
}

QString especie(const QString& e, const std::map<QString, QString>& codigos, const char* outros)
{
    const QString k = e.trimmed().isEmpty() ? QStringLiteral("DM") : e.trimmed().toUpper();
    auto it = codigos.find(k);
    return it == codigos.end() ? QString::fromLatin1(outros) : it->second;
}

// ---- CNAB 240 (FEBRABAN), with each bank's fields for its agreement and the title's number

QString convenio240(const Banco& b, const Cedente& c)
{
    if (b.codigo() == QLatin1String("001"))
        return zeros(c.convenio, 9, QStringLiteral("Convênio")) + QStringLiteral("0014")
               + zeros(c.carteira, 2, QStringLiteral("Carteira")) + zeros(c.modalidade, 3, QStringLiteral("Variação"));
    const QString v = digitos(c.convenio).isEmpty() ? digitos(c.codigoCedente) : digitos(c.convenio);
    return zeros(v, 20, QStringLiteral("Convênio"));
}

QString campo_sem_pontos(QString v)
{
    for (QChar ch : {QLatin1Char('.'), QLatin1Char('-'), QLatin1Char('/'), QLatin1Char(' ')})
        v.remove(ch);
    return v;
}

// The title's identification in the bank (20 places of segments P and T).
QString nosso240(const Banco& b, const Cedente& c, const TituloRemessa& t)
{
    const QString campo = campo_sem_pontos(b.campoNossoNumero(c, t.nossoNumero, t.emissao));
    const QString k = b.codigo();
    if (k == QLatin1String("237")) // wallet (3), zeros (5), number (11), check digit
        return QStringLiteral("0") + campo.left(2) + QStringLiteral("00000") + campo.mid(2);
    if (k == QLatin1String("341")) // wallet, number, check digit
        return campo;
    if (k == QLatin1String("756")) // number and check digit in 10, instalment 01, modality, form 4
    {
        QString mod = digitos(c.modalidade);
        return campo.rightJustified(10, QLatin1Char('0')) + QStringLiteral("01")
               + zeros(mod.isEmpty() ? QStringLiteral("01") : mod, 2, QStringLiteral("Modalidade")) + QStringLiteral("4");
    }
    if (k == QLatin1String("104")) // modality (2) and number (15), without the check digit
        return campo.left(17);
    return campo; // 001, 033, 041, 748: the number as printed
}

struct Chave
{
    QString nossoNumero, carteira;
};

// The bank's key of a title from the 20 places of segment T.
Chave chave240(const Banco& b, const Cedente& c, const QString& f)
{
    const QString k = b.codigo();
    const QString v = f.trimmed();
    if (k == QLatin1String("237"))
        return {v.mid(8, 11), v.mid(1, 2)};
    if (k == QLatin1String("341"))
        return {v.mid(3, 8), v.left(3)};
    if (k == QLatin1String("756"))
        return {v.mid(2, 7), {}};
    if (k == QLatin1String("104"))
        return {v.mid(2, 15), v.left(2)};
    if (k == QLatin1String("001")) {
        const QString conv = digitos(c.convenio);
        return {v.startsWith(conv) ? v.mid(conv.size()) : v, {}};
    }
    return {v, {}};
}

const std::map<QString, QString>& especies240()
{
    static const std::map<QString, QString> m{{"DM", "02"}, {"DS", "04"}, {"NP", "12"}};
    return m;
}

QByteArray remessa240(const Banco& b, const Cedente& c, const std::vector<TituloRemessa>& titulos, int seq,
                      const QDateTime& agora)
{
    const QString banco = b.codigo();
    const QString cnpj = digitos(c.cnpjcpf);
    const int tipoInsc = cnpj.size() > 11 ? 2 : 1;
    const QString conv = convenio240(b, c);
    QList<QByteArray> linhas;

    Registro h(240);
    h.a(1, 3, banco).a(4, 4, QStringLiteral("0000")).a(8, 1, QStringLiteral("0")).z(18, 1, tipoInsc)
        .zs(19, 14, cnpj, "CNPJ/CPF do cedente").a(33, 20, conv).zs(53, 5, c.agencia, "Agência")
        .a(58, 1, c.agenciaDigito.trimmed()).zs(59, 12, c.conta, "Conta").a(71, 1, c.contaDigito.trimmed())
        .a(73, 30, c.nome).a(103, 30, b.nome()).a(143, 1, QStringLiteral("1")).data(144, agora.date())
        .a(152, 6, agora.time().toString(QStringLiteral("HHmmss"))).z(158, 6, seq, "sequência da remessa")
        .a(164, 3, QStringLiteral("084")).z(167, 5, 0);
    linhas << h.bytes();

    Registro hl(240);
    hl.a(1, 3, banco).z(4, 4, 1).a(8, 1, QStringLiteral("1")).a(9, 1, QStringLiteral("R")).a(10, 2, QStringLiteral("01"))
        .a(14, 3, QStringLiteral("045")).z(18, 1, tipoInsc).zs(19, 15, cnpj, "CNPJ/CPF do cedente").a(34, 20, conv)
        .zs(54, 5, c.agencia, "Agência").a(59, 1, c.agenciaDigito.trimmed()).zs(60, 12, c.conta, "Conta")
        .a(72, 1, c.contaDigito.trimmed()).a(74, 30, c.nome).z(184, 8, seq, "sequência da remessa")
        .data(192, agora.date()).z(200, 8, 0);
    linhas << hl.bytes();

    int n = 0;
    auto detalhe = [&](const char* segmento, const QString& mov) {
        Registro r(240);
        r.a(1, 3, banco).z(4, 4, 1).a(8, 1, QStringLiteral("3")).z(9, 5, ++n).a(14, 1, QString::fromLatin1(segmento))
            .a(16, 2, mov);
        return r;
    };
    for (const TituloRemessa& t : titulos) {
        const QString mov = codigoMovimento(t.movimento);
        Registro p = detalhe("P", mov);
        p.zs(18, 5, c.agencia, "Agência").a(23, 1, c.agenciaDigito.trimmed()).zs(24, 12, c.conta, "Conta")
            .a(36, 1, c.contaDigito.trimmed()).a(38, 20, nosso240(b, c, t)).a(58, 1, QStringLiteral("1"))
            .a(59, 1, QStringLiteral("1")).a(60, 1, QStringLiteral("1")).a(61, 1, QStringLiteral("2"))
            .a(62, 1, QStringLiteral("2")).a(63, 15, t.numeroDocumento).data(78, t.vencimento)
            .z(86, 15, t.valor.valor(), "valor do título").z(101, 5, 0).a(107, 2, especie(t.especie, especies240(), "99"))
            .a(109, 1, t.aceite ? QStringLiteral("A") : QStringLiteral("N")).data(110, t.emissao)
            .a(118, 1, t.moraDiaria.valor() > 0 ? QStringLiteral("1") : QStringLiteral("3"))
            .data(119, t.moraDiaria.valor() > 0 ? t.vencimento : QDate())
            .z(127, 15, t.moraDiaria.valor(), "mora diária").a(142, 1, QStringLiteral("0")).z(143, 8, 0).z(151, 15, 0)
            .z(166, 15, 0).z(181, 15, 0).a(196, 25, t.seuNumero)
            .a(221, 1, t.diasProtesto > 0 ? QStringLiteral("1") : QStringLiteral("3"))
            .z(222, 2, t.diasProtesto, "dias de protesto").a(224, 1, QStringLiteral("2")).z(225, 3, 0)
            .a(228, 2, QStringLiteral("09")).z(230, 10, 0);
        linhas << p.bytes();

        Registro q = detalhe("Q", mov);
        q.z(18, 1, t.sacado.juridica() ? 2 : 1).zs(19, 15, doc(t.sacado), "CNPJ/CPF do sacado").a(34, 40, t.sacado.nome)
            .a(74, 40, endereco(t.sacado)).a(114, 15, t.sacado.bairro).zs(129, 8, t.sacado.cep, "CEP do sacado")
            .a(137, 15, t.sacado.cidade).a(152, 2, t.sacado.uf);
        if (!t.avalista.nome.trimmed().isEmpty())
            q.z(154, 1, t.avalista.juridica() ? 2 : 1).zs(155, 15, doc(t.avalista), "CNPJ/CPF do avalista")
                .a(170, 40, t.avalista.nome);
        else
            q.z(154, 1, 0).z(155, 15, 0);
        q.z(210, 3, 0);
        linhas << q.bytes();

        if (t.movimento == Movimento::Registro && t.multaCentesimos > 0) {
            Registro r = detalhe("R", mov);
            r.a(18, 1, QStringLiteral("0")).z(19, 8, 0).z(27, 15, 0).a(42, 1, QStringLiteral("0")).z(43, 8, 0).z(51, 15, 0)
                .a(66, 1, QStringLiteral("2")).data(67, t.vencimento).z(75, 15, t.multaCentesimos, "multa");
            linhas << r.bytes();
        }
    }

    Registro tl(240);
    tl.a(1, 3, banco).z(4, 4, 1).a(8, 1, QStringLiteral("5")).z(18, 6, n + 2);
    linhas << tl.bytes();
    Registro ta(240);
    ta.a(1, 3, banco).a(4, 4, QStringLiteral("9999")).a(8, 1, QStringLiteral("9")).z(18, 6, 1).z(24, 6, n + 4).z(30, 6, 0);
    linhas << ta.bytes();
    return linhas.join("\r\n") + "\r\n";
}

// ---- CNAB 400 of Bradesco and Itaú

const std::map<QString, QString>& especiesBradesco()
{
    static const std::map<QString, QString> m{{"DM", "01"}, {"NP", "02"}, {"DS", "12"}};
    return m;
}
const std::map<QString, QString>& especiesItau()
{
    static const std::map<QString, QString> m{{"DM", "01"}, {"NP", "02"}, {"DS", "08"}};
    return m;
}

QByteArray remessa400(const Banco& b, const Cedente& c, const std::vector<TituloRemessa>& titulos, int seq,
                      const QDateTime& agora)
{
    const bool itau = b.codigo() == QLatin1String("341");
    const QString cnpj = digitos(c.cnpjcpf);
    QList<QByteArray> linhas;
    int n = 0;

    Registro h(400);
    h.a(1, 1, QStringLiteral("0")).a(2, 1, QStringLiteral("1")).a(3, 7, QStringLiteral("REMESSA")).a(10, 2, QStringLiteral("01"))
        .a(12, 15, QStringLiteral("COBRANCA"));
    QString ag4, ct5;
    if (itau) {
        ag4 = zeros(c.agencia, 4, QStringLiteral("Agência"));
        ct5 = zeros(c.conta, 5, QStringLiteral("Conta"));
        h.a(27, 4, ag4).a(31, 2, QStringLiteral("00")).a(33, 5, ct5).z(38, 1, modulo10(ag4 + ct5)).a(47, 30, c.nome)
            .a(77, 3, QStringLiteral("341")).a(80, 15, QStringLiteral("BANCO ITAU SA")).data(95, agora.date(), false);
    } else {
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
            d.z(2, 2, cnpj.size() > 11 ? 2 : 1).zs(4, 14, cnpj, "CNPJ/CPF do cedente").a(18, 4, ag4).a(22, 2, QStringLiteral("00"))
                .a(24, 5, ct5).z(29, 1, modulo10(ag4 + ct5)).a(34, 4, QStringLiteral("0000")).a(38, 25, t.seuNumero)
                .zs(63, 8, QString::number(t.nossoNumero), "Nosso número").z(71, 13, 0)
                .zs(84, 3, c.carteira, "Carteira").a(108, 1, QStringLiteral("I")).a(109, 2, mov)
                .a(111, 10, t.numeroDocumento).data(121, t.vencimento, false).z(127, 13, t.valor.valor(), "valor do título")
                .a(140, 3, QStringLiteral("341")).z(143, 5, 0).a(148, 2, especie(t.especie, especiesItau(), "99"))
                .a(150, 1, t.aceite ? QStringLiteral("A") : QStringLiteral("N")).data(151, t.emissao, false)
                .a(157, 2, t.diasProtesto > 0 ? QStringLiteral("09") : QStringLiteral("00")).a(159, 2, QStringLiteral("00"))
                .z(161, 13, t.moraDiaria.valor(), "mora diária").z(174, 6, 0).z(180, 13, 0).z(193, 13, 0).z(206, 13, 0)
                .z(219, 2, juridica ? 2 : 1).zs(221, 14, doc(t.sacado), "CNPJ/CPF do sacado").a(235, 30, t.sacado.nome)
                .a(275, 40, endereco(t.sacado)).a(315, 12, t.sacado.bairro).zs(327, 8, t.sacado.cep, "CEP do sacado")
                .a(335, 15, t.sacado.cidade).a(350, 2, t.sacado.uf).a(352, 30, t.avalista.nome)
                .data(386, t.moraDiaria.valor() > 0 ? t.vencimento : QDate(), false).z(392, 2, t.diasProtesto, "dias de protesto");
        } else {
            const QString campo = campo_sem_pontos(b.campoNossoNumero(c, t.nossoNumero, t.emissao));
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
        d.z(395, 6, ++n);
        linhas << d.bytes();
        // Itaú takes the fine in a record of its own
        if (itau && t.movimento == Movimento::Registro && t.multaCentesimos > 0) {
            Registro m(400);
            m.a(1, 1, QStringLiteral("2")).a(2, 1, QStringLiteral("2")).data(3, t.vencimento).z(11, 13, t.multaCentesimos, "multa")
                .z(395, 6, ++n);
            linhas << m.bytes();
        }
    }
    Registro tr(400);
    tr.a(1, 1, QStringLiteral("9")).z(395, 6, ++n);
    linhas << tr.bytes();
    return linhas.join("\r\n") + "\r\n";
}

// ---- Reading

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

bool mesmo_numero(const QString& arquivo, const QString& conta)
{
    auto sem_zeros = [](QString d) {
        while (d.startsWith(QLatin1Char('0')))
            d.remove(0, 1);
        return d;
    };
    const QString c = digitos(conta);
    if (c.isEmpty())
        return true;
    return digitos(arquivo) == arquivo.trimmed() && sem_zeros(digitos(arquivo)) == sem_zeros(c);
}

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

Ocorrencia tipo_liquidacao(const QString& codigo, const char* liquidado, const char* aposBaixa)
{
    if (codigo == QLatin1String(liquidado))
        return Ocorrencia::Liquidado;
    if (aposBaixa && codigo == QLatin1String(aposBaixa))
        return Ocorrencia::LiquidadoAposBaixaOuNaoRegistro;
    return Ocorrencia::Outra;
}

QString descricao(const std::map<QString, QString>& tabela, const QString& codigo)
{
    auto it = tabela.find(codigo);
    return it != tabela.end() ? it->second : QStringLiteral("Ocorrência %1").arg(codigo);
}

const std::map<QString, QString>& ocorrencias240()
{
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

const std::map<QString, QString>& ocorrenciasBradesco()
{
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

std::vector<TituloRetorno> retorno240(const QByteArray& arquivo, const Banco& b, const Cedente& c)
{
    const QList<QByteArray> ls = linhas_de(arquivo, 240);
    std::vector<TituloRetorno> r;
    bool trailer = false, loteAberto = false;
    TituloRetorno* pendente = nullptr;
    for (qsizetype i = 0; i < ls.size(); ++i) {
        const Leitor l(int(i + 1), ls[i]);
        if (trailer)
            l.falha(QStringLiteral("registro depois do trailer do arquivo"));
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
            if (!mesmo_numero(l.a(53, 5), c.agencia) || !mesmo_numero(l.a(59, 12), c.conta))
                l.falha(QStringLiteral("arquivo de outro cedente (agência %1, conta %2)")
                            .arg(l.a(53, 5).trimmed(), l.a(59, 12).trimmed()));
        } else if (tipo == QLatin1String("1")) {
            if (loteAberto)
                l.falha(QStringLiteral("lote aberto sem trailer"));
            loteAberto = true;
        } else if (tipo == QLatin1String("3")) {
            if (!loteAberto)
                l.falha(QStringLiteral("detalhe fora de um lote"));
            const QString seg = l.a(14, 1);
            const QString mov = l.a(16, 2);
            if (seg == QLatin1String("T")) {
                if (pendente)
                    l.falha(QStringLiteral("segmento T sem o segmento U do título anterior"));
                TituloRetorno t;
                t.linha = l.linha();
                const Chave k = chave240(b, c, l.a(38, 20));
                t.nossoNumero = k.nossoNumero;
                t.carteira = k.carteira;
                t.codigo = mov;
                t.descricao = descricao(ocorrencias240(), mov);
                t.tipo = tipo_liquidacao(mov, "06", "17");
                t.valorDocumento = money::Centavos(l.z(82, 15, "valor do título"));
                t.valorDespesaCobranca = money::Centavos(l.z(199, 15, "valor da tarifa"));
                r.push_back(t);
                pendente = &r.back();
            } else if (seg == QLatin1String("U")) {
                if (!pendente)
                    l.falha(QStringLiteral("segmento U sem o segmento T"));
                if (mov != pendente->codigo)
                    l.falha(QStringLiteral("segmento U de outra ocorrência que a do segmento T"));
                pendente->valorRecebido = money::Centavos(l.z(78, 15, "valor pago"));
                pendente->data = l.data(138, true, "data da ocorrência");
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
    if (!trailer)
        throw Erro(QStringLiteral("Retorno inválido: falta o trailer do arquivo (linha %1).").arg(ls.size() + 1));
    return r;
}

std::vector<TituloRetorno> retorno400(const QByteArray& arquivo, const Banco& b, const Cedente& c)
{
    const bool itau = b.codigo() == QLatin1String("341");
    const QList<QByteArray> ls = linhas_de(arquivo, 400);
    std::vector<TituloRetorno> r;
    bool trailer = false;
    for (qsizetype i = 0; i < ls.size(); ++i) {
        const Leitor l(int(i + 1), ls[i]);
        if (trailer)
            l.falha(QStringLiteral("registro depois do trailer do arquivo"));
        const QString tipo = l.a(1, 1);
        if (i == 0) {
            if (tipo != QLatin1String("0"))
                l.falha(QStringLiteral("o arquivo não começa pelo header"));
            if (l.a(2, 1) != QLatin1String("2"))
                l.falha(QStringLiteral("o arquivo não é de retorno"));
            if (l.a(77, 3) != b.codigo())
                l.falha(QStringLiteral("arquivo do banco %1, esperado %2").arg(l.a(77, 3).trimmed(), b.codigo()));
            const bool outro = itau ? !mesmo_numero(l.a(27, 4), c.agencia) || !mesmo_numero(l.a(33, 5), c.conta)
                                    : !mesmo_numero(l.a(27, 20), c.codigoCedente);
            if (outro)
                l.falha(QStringLiteral("arquivo de outro cedente (%1)").arg(l.a(27, 20).simplified()));
            continue;
        }
        if (tipo == QLatin1String("9")) {
            trailer = true;
            continue;
        }
        if (tipo != QLatin1String("1"))
            l.falha(QStringLiteral("tipo de registro \"%1\" desconhecido").arg(tipo));
        TituloRetorno t;
        t.linha = l.linha();
        t.codigo = l.a(109, 2);
        if (itau) {
            t.nossoNumero = l.a(63, 8).trimmed();
            t.carteira = l.a(83, 3).trimmed();
            t.descricao = descricao(ocorrenciasItau(), t.codigo);
            t.tipo = tipo_liquidacao(t.codigo, "06", nullptr);
        } else {
            t.nossoNumero = l.a(71, 11).trimmed();
            t.carteira = l.a(23, 2).trimmed();
            t.descricao = descricao(ocorrenciasBradesco(), t.codigo);
            t.tipo = tipo_liquidacao(t.codigo, "06", "17");
        }
        t.data = l.data(111, false, "data da ocorrência");
        t.valorDocumento = money::Centavos(l.z(153, 13, "valor do título"));
        t.valorDespesaCobranca = money::Centavos(l.z(176, 13, "valor da tarifa"));
        t.valorRecebido = money::Centavos(l.z(254, 13, "valor pago"));
        r.push_back(t);
    }
    if (!trailer)
        throw Erro(QStringLiteral("Retorno inválido: falta o trailer do arquivo (linha %1).").arg(ls.size() + 1));
    return r;
}

bool tem400(const Banco& b)
{
    return b.codigo() == QLatin1String("237") || b.codigo() == QLatin1String("341");
}

void confere_layout(const Banco& b, Layout l)
{
    const QString cnab = l == Layout::Cnab240 ? QStringLiteral("240") : QStringLiteral("400");
    if (!b.temLayout(l))
        throw Erro(QStringLiteral("O banco %1 (%2) não tem o layout CNAB %3.").arg(b.codigo(), b.nome(), cnab));
    // The bank has the layout, but its record positions were not at hand to be checked: no file
    // is written or read on a guess.
    if (l == Layout::Cnab400 && !tem400(b))
        throw Erro(QStringLiteral("O layout CNAB %3 do banco %1 (%2) ainda não está disponível: o sistema não gera a remessa "
                                  "nem lê o retorno deste banco.")
                       .arg(b.codigo(), b.nome(), cnab));
}

} // namespace

QByteArray gera_remessa(const Banco& b, Layout l, const Cedente& c, const std::vector<TituloRemessa>& titulos,
                        int sequencia, const QDateTime& agora)
{
    confere_layout(b, l);
    if (titulos.empty())
        throw Erro(QStringLiteral("Nenhum boleto para a remessa."));
    return l == Layout::Cnab240 ? remessa240(b, c, titulos, sequencia, agora) : remessa400(b, c, titulos, sequencia, agora);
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

std::vector<TituloRetorno> le_retorno(const QByteArray& arquivo, const Banco& b, Layout l, const Cedente& c)
{
    confere_layout(b, l);
    return l == Layout::Cnab240 ? retorno240(arquivo, b, c) : retorno400(arquivo, b, c);
}

} // namespace boleto
