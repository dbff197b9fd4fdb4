#include "finance/crediario/historico.h"

#include "platform/report/Report.h"

namespace crediario {

namespace {
QString H(const char* s) { return QString::fromUtf8(s); }
QString dh(const QDate& d) { return d.isValid() ? d.toString(H("dd/MM/yyyy")) : QString(); }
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
    t.label(QRectF(0, 37, 30, 5), H("Cliente:")).bold().size(9);
    t.label(QRectF(30, 37, 160, 5), h.cliente).size(9);
    t.label(QRectF(0, 42, 30, 5), H("Histórico:")).bold().size(9);
    t.label(QRectF(30, 42, 160, 5), h.historico).size(9);
    t.hline(48.5);
    t.height(50);
    r.column(H("Parcela"), H("PARCELA"), 25);
    r.column(H("Status"), H("SITUACAO"), 30);
    r.column(H("Vencimento"), H("VENCTO"), 30);
    auto valor = r.column(H("Valor"), H("VALOR"), 32);
    valor.field.right();
    valor.caption.right();
    r.column(H("Data de Pagto"), H("PAGTO"), 30);
    auto pago = r.column(H("Valor Pago"), H("PAGO"), 32);
    pago.field.right();
    pago.caption.right();
    r.detail().alternate(Qt::white, QColor(192, 192, 192));
    const Totais tot = totais(h.parcelas);
    report::Band& s = r.summary();
    s.hline(1);
    s.label(QRectF(0, 3, 120, 15), h.anota).size(8).wrap();
    s.label(QRectF(125, 3, 30, 5), H("Total Pago:")).bold().size(9);
    s.label(QRectF(155, 3, 35, 5), formata(tot.pago)).size(9).right();
    s.label(QRectF(125, 9, 30, 5), H("Total à Pagar:")).bold().size(9);
    s.label(QRectF(155, 9, 35, 5), formata(tot.aPagar)).size(9).right();
    s.height(20);
    std::vector<QVariantList> linhas;
    for (const Parcela& p : h.parcelas) {
        const bool paga = p.situacao == kRecebida;
        linhas.push_back({p.plano.parcela, p.situacao, dh(p.plano.vencto), formata(p.plano.valor), dh(p.pagamento), paga ? formata(p.pago) : QString()});
    }
    return r.run({H("PARCELA"), H("SITUACAO"), H("VENCTO"), H("VALOR"), H("PAGTO"), H("PAGO")}, std::move(linhas));
}

} // namespace crediario
