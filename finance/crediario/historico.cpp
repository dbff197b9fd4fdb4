#include "finance/crediario/historico.h"

#include "platform/report/Report.h"

namespace crediario {

namespace {
QString H(const char* s) { return QString::fromUtf8(s); }
QString dh(const QDate& d) { return d.isValid() ? d.toString(H("dd/MM/yyyy")) : QString(); }
QFont fonte(const report::Report& r, qreal pontos)
{
    QFont f = r.font();
    f.setPointSizeF(pontos);
    return f;
}
} // namespace

Historico le_historico(db::Database& db, int empresa, int id)
{
    Historico h;
    h.id = id;
    const QVariantMap c = le_crediario(db, empresa, id);
    h.cadastro = c.value(H("DATALANCAMENTO")).toDate();
    h.cliente = c.value(H("NOMECLIENTE")).toString();
    h.historico = c.value(H("NMOVIMENTO")).toString();
    h.anota = c.value(H("ANOTA")).toString();
    h.parcelas = parcelas(db, empresa, id);
    return h;
}

report::Document documento_historico(const Historico& h, const QStringList& cabecalho, const QImage& logo)
{
    report::Report r;
    r.setName(H("Historico de Pagto Crediário"));
    r.setMargins(10, 10, 10, 10);
    report::Band& t = r.title();
    for (int i = 0; i < 4; ++i)
        t.label(QRectF(0, i * 5, 140, 5), cabecalho.value(i)).size(i == 0 ? 11 : 9).bold(i == 0);
    if (!logo.isNull())
        t.image(QRectF(150, 0, 40, 20), logo);
    t.label(QRectF(0, 23, 190, 7), H("HISTÓRICO DO CREDIÁRIO")).size(13).bold().center();
    t.label(QRectF(0, 32, 30, 5), H("Crediário Nº:")).bold().size(9);
    t.label(QRectF(30, 32, 40, 5), QString::number(h.id)).size(9);
    t.label(QRectF(110, 32, 20, 5), H("Cadastro:")).bold().size(9);
    t.label(QRectF(130, 32, 40, 5), dh(h.cadastro)).size(9);
    // the client's name and the history go on over more lines, the rule and the table after them
    t.label(QRectF(0, 37, 30, 5), H("Cliente:")).bold().size(9);
    auto quebra = [&r](const QString& texto) {
        const QStringList l = report::wrapLines(fonte(r, 9), texto, 160);
        return l.isEmpty() ? QStringList{QString()} : l;
    };
    const QStringList cliente = quebra(h.cliente);
    const QStringList historico = quebra(h.historico);
    const qreal lh = 5;
    qreal y = 37;
    for (const QString& l : cliente) {
        t.label(QRectF(30, y, 160, lh), l).size(9);
        y += lh;
    }
    t.label(QRectF(0, y, 30, 5), H("Histórico:")).bold().size(9);
    for (const QString& l : historico) {
        t.label(QRectF(30, y, 160, lh), l).size(9);
        y += lh;
    }
    t.hline(y + 1.5);
    t.height(y + 3);
    // the amounts wide enough for the largest an instalment holds
    r.column(H("Parcela"), H("PARCELA"), 18);
    r.column(H("Status"), H("SITUACAO"), 24);
    r.column(H("Vencimento"), H("VENCTO"), 22);
    auto valor = r.column(H("Valor"), H("VALOR"), 42);
    valor.field.right();
    valor.caption.right();
    r.column(H("Data de Pagto"), H("PAGTO"), 24);
    auto pago = r.column(H("Valor Pago"), H("PAGO"), 42);
    pago.field.right();
    pago.caption.right();
    r.detail().alternate(Qt::white, QColor(192, 192, 192));
    const Totais tot = totais(h.parcelas);
    report::Band& s = r.summary();
    s.hline(1);
    // the note whole, however long: the summary grows with it
    s.label(QRectF(0, 3, 105, 5), h.anota).size(8).stretch();
    s.label(QRectF(110, 3, 28, 5), H("Total Pago:")).bold().size(9);
    s.label(QRectF(138, 3, 52, 5), formata(tot.pago)).size(9).right();
    s.label(QRectF(110, 9, 28, 5), H("Total à Pagar:")).bold().size(9);
    s.label(QRectF(138, 9, 52, 5), formata(tot.aPagar)).size(9).right();
    s.height(20);
    std::vector<QVariantList> linhas;
    for (const Parcela& p : h.parcelas) {
        const bool paga = p.situacao == kRecebida;
        linhas.push_back({p.plano.parcela, p.situacao, dh(p.plano.vencto), formata(p.plano.valor), dh(p.pagamento), paga ? formata(p.pago) : QString()});
    }
    return r.run({H("PARCELA"), H("SITUACAO"), H("VENCTO"), H("VALOR"), H("PAGTO"), H("PAGO")}, std::move(linhas));
}

} // namespace crediario
