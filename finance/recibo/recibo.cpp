#include "finance/recibo/recibo.h"

#include "core/config.h"
#include "core/sessao.h"
#include "platform/boleto/boleto.h"
#include "platform/ini/IniFile.h"
#include "platform/report/Report.h"
#include "platform/textprint/TextPrinter.h"

#include <QFileInfo>
#include <QLocale>

namespace recibo {

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

const QString kSecao = QStringLiteral("recibo");

QString data_hora(const QDateTime& agora)
{
    return S("DATA: ") + agora.date().toString(S("dd/MM/yyyy")) + S(" - ") + agora.time().toString(S("hh:mm"));
}

// Centred in the receipt's width, over more lines when it is wider.
QStringList centradas(const QString& t, int w)
{
    return w <= 0 ? QStringList{QString()} : textprint::fitCentreLines(t, w);
}

// CAB1..CAB4 without accents, centred: the receipt printer's own character set has none.
void cabecalho_cupom(QStringList& l, const Emissor& e)
{
    for (int i = 0; i < 4; ++i)
        l << centradas(boleto::sem_acentos(e.cabecalho.value(i)), e.colunas);
}

// The lines on a roll as wide as the receipt: a longer one goes on to the next line.
QByteArray bytes(const QStringList& linhas, int w)
{
    textprint::Job j(w, 0);
    for (const QString& l : linhas) {
        j.print(0, l);
        j.endLine();
    }
    return j.bytes();
}

} // namespace

QString mes_extenso(int mes)
{
    static const char* const nomes[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                        "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
    return mes >= 1 && mes <= 12 ? S(nomes[mes - 1]) : QString();
}

QString centra(const QString& texto, int w, QChar fill)
{
    if (w <= 0)
        return QString();
    return textprint::fitCentre(texto, w, fill);
}

QStringList modelos() { return {S("Jato Tinta"), S("Matricial"), S("Cupom")}; }

Padroes le_padroes(const QString& arquivo)
{
    Padroes p;
    p.cidade = ini::IniFile::value(arquivo, kSecao, S("cidade"));
    p.titulo = ini::IniFile::value(arquivo, kSecao, S("titulo"));
    p.emitente = ini::IniFile::value(arquivo, kSecao, S("emitente"));
    bool ok = false;
    const int m = ini::IniFile::value(arquivo, kSecao, S("modelopadrao")).trimmed().toInt(&ok);
    p.modelo = ok && m >= 0 && m <= 2 ? m : 0;
    return p;
}

void grava_padroes(const QString& arquivo, const Padroes& p)
{
    ini::IniFile::setValue(arquivo, kSecao, S("cidade"), p.cidade);
    ini::IniFile::setValue(arquivo, kSecao, S("titulo"), p.titulo);
    ini::IniFile::setValue(arquivo, kSecao, S("emitente"), p.emitente);
    ini::IniFile::setValue(arquivo, kSecao, S("modelopadrao"), QString::number(p.modelo));
}

QString formata(money::Centavos v)
{
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    return S("R$ ") + br.toString(v.reais(), 'f', 2);
}

Emissor emissor()
{
    return {config::cabecalho(), config::coluna(S("V_MOD_CUPOMCOL")).toInt(), usuario_login()};
}

QImage logo()
{
    const QString f = config::logo_relatorio();
    return !f.isEmpty() && QFileInfo::exists(f) ? QImage(f) : QImage();
}

QByteArray cupom(const Recibo& r, const Emissor& e, const QDateTime& agora)
{
    QStringList l;
    cabecalho_cupom(l, e);
    l << centra(S("="), e.colunas, u'=');
    l << centradas(r.titulo, e.colunas);
    l << QString();
    l << data_hora(agora);
    l << S("RECEBEMOS DE: ") + r.pagador;
    l << S("A QUANTIA DE: R$ ") + r.valor.texto();
    l << S("CORRESPONDENTE: ") + r.referente;
    l << r.referente2;
    l << QString() << QString();
    l << centra(S("-"), e.colunas, u'-');
    l << centradas(r.emitente, e.colunas);
    l << QString();
    l << S("USUARIO: ") + e.login;
    for (int i = 0; i < 9; ++i)
        l << QString();
    return bytes(l, e.colunas);
}

QByteArray cupom_crediario(const ParcelaRecibo& p, const Emissor& e, const QDateTime& agora)
{
    QStringList l;
    cabecalho_cupom(l, e);
    l << centra(S("="), e.colunas, u'=');
    l << centradas(S("RECIBO DE CREDIARIO"), e.colunas);
    l << QString();
    l << data_hora(agora);
    l << S("RECEBEMOS DE: ") + p.nomecliente;
    l << S("A QUANTIA DE: R$ ") + p.pago.texto();
    l << S("PARCELA: ") + p.parcela;
    l << S("VENCIMENTO: ") + p.vencto.toString(S("dd/MM/yyyy"));
    l << QString() << QString();
    l << centra(S("-"), e.colunas, u'-');
    l << centradas(e.cabecalho.value(0), e.colunas);
    for (int i = 0; i < 9; ++i)
        l << QString();
    return bytes(l, e.colunas);
}

textprint::Job matricial(const Recibo& r, const QStringList& cabecalho)
{
    textprint::Job j(80, 66);
    j.setTitle(S("Recibo"));
    const auto linha = [&](const QString& t) {
        j.print(0, t);
        j.endLine();
    };
    const auto direita = [&](const QString& t) { j.print(0, textprint::fitRight(t, 80)); };
    for (int via = 0; via < (r.duasVias ? 2 : 1); ++via) {
        if (via == 1)
            j.endLine(8); // the issuer line ends, then seven empty lines
        for (int i = 0; i < 4; ++i)
            linha(cabecalho.value(i));
        j.endLine();
        linha(QString(80, u'-'));
        linha(r.titulo);
        linha(QString(80, u'-'));
        j.endLine();
        linha(S("Recebi(emos) do Sr(a) ") + r.pagador);
        j.endLine();
        // the amount in words goes on to the next line at a word, never cut at the edge
        linha(S("a quantia de [ ") + formata(r.valor) + S(" ] ") + r.extenso);
        linha(r.extenso2);
        linha(S("Correspondente a ") + r.referente);
        linha(r.referente2);
        j.endLine();
        linha(S("E para clareza firmo(amos) o presente."));
        j.endLine(4);
        direita(r.cidade + S(", ") + r.dia + S(" de ") + r.mes + S(" de ") + r.ano);
        j.endLine(3);
        direita(QString(25, u'-'));
        j.endLine();
        direita(r.emitente);
    }
    j.eject();
    return j;
}

report::Document pagina(const Recibo& r, const QStringList& cabecalho, const QImage& logo)
{
    report::Report rep;
    rep.setName(S("Recibo"));
    rep.setMargins(10, 10, 10, 10);
    report::Band& b = rep.title();
    const bool comValor = r.extenso.trimmed() != S("zero");
    // A text over as many lines as it takes, `passo` mm apart, from y; gives the lines' count.
    const auto texto = [&](qreal x, qreal y, qreal largura, const QString& t, qreal pontos, bool negrito, qreal passo,
                           bool centro = false) {
        QFont f = rep.font();
        f.setPointSizeF(pontos);
        f.setBold(negrito);
        const QStringList linhas = report::wrapLines(f, t, largura);
        for (qsizetype i = 0; i < linhas.size(); ++i) {
            auto& e = b.label(QRectF(x, y + qreal(i) * passo, largura, 6), linhas[i]).size(pontos).bold(negrito);
            if (centro)
                e.center();
        }
        return qreal(linhas.size());
    };
    qreal y0 = 0;
    for (int via = 0; via < (r.duasVias ? 2 : 1); ++via) {
        if (via == 1) // the cutting rule between the copies
            b.line(QPointF(0, y0 - 3), QPointF(190, y0 - 3), 0.1);
        // each text that needs more lines than its place pushes what follows down by them
        qreal mais = 0;
        qreal hy = y0 + 3;
        for (int i = 0; i < 4; ++i)
            hy += 5 * texto(4, hy, 140, cabecalho.value(i), i == 0 ? 11 : 9, i == 0, 5);
        mais = std::max<qreal>(0, hy - (y0 + 23));
        if (!logo.isNull())
            b.image(QRectF(150, y0 + 3, 36, 20), logo);
        mais += 6 * (texto(4, y0 + 26 + mais, 182, r.titulo, 14, true, 6, true) - 1);
        b.label(QRectF(4, y0 + 38 + mais, 40, 6), S("Recebi(emos) do Sr(a)")).size(10);
        mais += 5 * (texto(44, y0 + 38 + mais, 142, r.pagador, 10, true, 5) - 1);
        b.label(QRectF(4, y0 + 47 + mais, 40, 6), S("a quantia de")).size(10);
        // the amount and its words in a framed line that grows with them
        const qreal valor = comValor ? texto(46, y0 + 47 + mais, 138, S("[ ") + formata(r.valor) + S(" ] ") + r.extenso, 8, true, 4) : 1;
        b.box(QRectF(44, y0 + 46 + mais, 142, 8 + 4 * (valor - 1)), 0.2);
        mais += 4 * (valor - 1);
        const qreal segunda = texto(46, y0 + 56 + mais, 138, r.extenso2, 10, false, 5);
        b.box(QRectF(44, y0 + 55 + mais, 142, 8 + 5 * (segunda - 1)), 0.2);
        mais += 5 * (segunda - 1);
        b.label(QRectF(4, y0 + 67 + mais, 40, 6), S("Correspondente a")).size(10);
        mais += 5 * (texto(44, y0 + 67 + mais, 142, r.referente, 10, false, 5) - 1);
        mais += 5 * (texto(44, y0 + 74 + mais, 142, r.referente2, 10, false, 5) - 1);
        b.label(QRectF(4, y0 + 84 + mais, 182, 6), S("E para clareza firmo(amos) o presente.")).size(10);
        mais += 5 * (texto(4, y0 + 96 + mais, 182, r.cidade + S(", ") + r.dia + S(" de ") + r.mes + S(" de ") + r.ano, 10, false, 5) - 1);
        // the signature keeps its room under the date as long as there is some to spare
        const qreal assinatura = std::max<qreal>(0, mais - 14);
        b.line(QPointF(100, y0 + 118 + assinatura), QPointF(186, y0 + 118 + assinatura), 0.2);
        const qreal emitente = texto(100, y0 + 119 + assinatura, 86, r.emitente, 10, false, 5, true);
        const qreal alto = std::max<qreal>(135, 119 + assinatura + 5 * emitente + 3);
        b.box(QRectF(0, y0, 190, alto), 0.3);
        y0 += alto + 6;
    }
    b.height(y0 - 6);
    return rep.run();
}

void imprime_cupom(const QString& porta, const QByteArray& b)
{
    if (porta.trimmed().isEmpty())
        throw textprint::Error(S("A impressora de cupom não está definida: informe a porta em config.ini, seção [geral], "
                                 "chave portaimp.\nNada foi impresso."));
    textprint::writeDevice(porta, b);
}

} // namespace recibo
