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
    const qreal alto = 135;
    const bool comValor = r.extenso.trimmed() != S("zero");
    for (int via = 0; via < (r.duasVias ? 2 : 1); ++via) {
        const qreal y0 = via * (alto + 6);
        if (via == 1) // the cutting rule between the copies
            b.line(QPointF(0, y0 - 3), QPointF(190, y0 - 3), 0.1);
        b.box(QRectF(0, y0, 190, alto), 0.3);
        for (int i = 0; i < 4; ++i)
            b.label(QRectF(4, y0 + 3 + i * 5, 140, 5), cabecalho.value(i)).size(i == 0 ? 11 : 9).bold(i == 0);
        if (!logo.isNull())
            b.image(QRectF(150, y0 + 3, 36, 20), logo);
        b.label(QRectF(4, y0 + 26, 182, 8), r.titulo).size(14).bold().center();
        b.label(QRectF(4, y0 + 38, 40, 6), S("Recebi(emos) do Sr(a)")).size(10);
        b.label(QRectF(44, y0 + 38, 142, 6), r.pagador).size(10).bold();
        b.label(QRectF(4, y0 + 47, 40, 6), S("a quantia de")).size(10);
        b.box(QRectF(44, y0 + 46, 142, 8), 0.2);
        if (comValor)
            b.label(QRectF(46, y0 + 47, 138, 6), S("[ ") + formata(r.valor) + S(" ] ") + r.extenso).size(8).bold();
        b.box(QRectF(44, y0 + 55, 142, 8), 0.2);
        b.label(QRectF(46, y0 + 56, 138, 6), r.extenso2).size(10);
        b.label(QRectF(4, y0 + 67, 40, 6), S("Correspondente a")).size(10);
        b.label(QRectF(44, y0 + 67, 142, 6), r.referente).size(10);
        b.label(QRectF(44, y0 + 74, 142, 6), r.referente2).size(10);
        b.label(QRectF(4, y0 + 84, 182, 6), S("E para clareza firmo(amos) o presente.")).size(10);
        b.label(QRectF(4, y0 + 96, 182, 6), r.cidade + S(", ") + r.dia + S(" de ") + r.mes + S(" de ") + r.ano).size(10);
        b.line(QPointF(100, y0 + 118), QPointF(186, y0 + 118), 0.2);
        b.label(QRectF(100, y0 + 119, 86, 6), r.emitente).size(10).center();
    }
    b.height(r.duasVias ? 2 * alto + 6 : alto);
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
