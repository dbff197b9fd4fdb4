/*
 * Lays out two A4 documents for a service order: the order sheet, in the variants picked by
 * op.modelo, and an entry check list. Both draw on a Folha band by band and finish with its
 * roda(). The client and information blocks take a starting y and return the y below their last
 * row, which the caller must use for the next block or the band's height. On the order sheet a
 * null order is valid and gives a blank form, with labels printed and values empty.
 */
#include "service_orders/impressao/folha.h"
#include "service_orders/impressao/impressao_os.h"

#include "platform/report/Format.h"

#define S QStringLiteral

namespace osimp {

using folha::Folha;
using folha::kLinha;

namespace {

// Turns design units into millimetres: 280 units become 74.2 mm, and 85 become about 22.5 mm.
constexpr qreal kUnidade = 0.265; // mm in a unit of the layouts' design

QString qtde_a4(const QVariant& q) { return quantidade(q); }

} // namespace

// Draws seven rows starting at y and returns the y below them. The band's height is left alone, so
// the caller has to set it from the result. `documentoCru` prints the fixed labels CPF / CNPJ and
// RG instead of choosing them by the client's type.
qreal bloco_cliente(Folha& f, report::Band& b, const Ordem* o, qreal y, bool documentoCru)
{
    const qreal w = f.w();
    auto c = [o](const char* k) { return o ? o->c(k) : QString(); };
    f.campo(b, 0, y, S("Cliente:"), o ? nome_cliente(*o) : QString(), w - 45);
    f.campo(b, w - 43, y, S("Código:"), c("COD"), 43);
    y = f.proxima(y);
    // Three columns are drawn whatever the list holds: value(i) gives an empty text past its end,
    // and a fourth phone is not printed.
    const QStringList fones = o ? telefones(*o) : QStringList{QString(), QString(), QString()};
    for (int i = 0; i < 3; ++i)
        f.texto(b, qreal(i) * w / 3, y, w / 3 - 1, fones.value(i));
    y = f.proxima(y);
    f.campo(b, 0, y, S("Endereço:"), c("ENDERECO"), w * 0.55);
    // The shares of w add up to 1 and the gaps come out of the last column: it starts at 0.70w + 2
    // and is 0.30w - 2 wide, so it ends exactly at w. Change a share or a gap and the last width
    // has to follow.
    f.campo(b, w * 0.55 + 1, y, S("Nº.:"), c("NUMERO"), w * 0.15);
    f.campo(b, w * 0.70 + 2, y, S("Bairro:"), c("BAIRRO"), w * 0.30 - 2);
    y = f.proxima(y);
    f.campo(b, 0, y, S("CEP:"), c("CEP"), w * 0.25);
    f.campo(b, w * 0.25 + 1, y, S("Cidade:"), c("CIDADE"), w * 0.5);
    f.campo(b, w * 0.75 + 2, y, S("Estado:"), c("UF"), w * 0.25 - 2);
    y = f.proxima(y);
    const QString tipo = c("TIPO");
    if (documentoCru) {
        f.campo(b, 0, y, S("CPF / CNPJ:"), c("CNPJCPF"), w * 0.5);
        f.campo(b, w * 0.5 + 1, y, S("RG:"), c("RG"), w * 0.5 - 1);
    } else {
        // J gives CNPJ and F gives CPF; an empty or other type keeps both names. The second field
        // has only two cases: IE for J, RG for everything else, an empty type included.
        const QString doc = tipo == S("J") ? S("CNPJ: ") : tipo == S("F") ? S("CPF: ") : S("CPF / CNPJ: ");
        f.texto(b, 0, y, w * 0.5, doc + c("CNPJCPF"));
        f.texto(b, w * 0.5 + 1, y, w * 0.5 - 1, tipo == S("J") ? S("IE: ") + c("IE") : S("RG: ") + c("RG"));
    }
    y = f.proxima(y);
    f.campo(b, 0, y, S("Pessoa p/ Contato:"), c("CONTATO"), w * 0.5);
    f.campo(b, w * 0.5 + 1, y, S("E-mail:"), c("EMAIL1"), w * 0.5 - 1);
    y = f.proxima(y);
    f.campo(b, 0, y, S("Complemento:"), c("COMPLEMENTO"), w);
    return f.proxima(y);
}

namespace {

// "Orçamento": the five values, the payment form and the signatures.
void orcamento(Folha& f, report::Band& b, const Ordem* o, bool semValores)
{
    const qreal w = f.w();
    // Hidden values and a null order both give empty texts, so the labels and the height of the
    // block stay the same.
    auto v = [&](const char* k) { return o && !semValores ? dinheiro(o->v(k)) : QString(); };
    b.hline(0.5, 0.3);
    b.label({0, 1.5, 60, 5}, S("Orçamento")).bold().size(9).name(S("orcamento"));
    const std::pair<QString, QString> valores[] = {{S("Valor das Peças:"), v("VLPECAS")},
                                                   {S("Valor dos Serviços:"), v("VLSERVICOS")},
                                                   {S("Valor Deslocamento:"), v("VLDESLOCAMENTO")},
                                                   {S("Desconto:"), v("VLDESCONTO")},
                                                   {S("VALOR TOTAL:"), v("VLTOTAL")}};
    // the figures' column as wide as the widest
    qreal vw = 32;
    // Measured over all five before any is drawn, so that they share one right edge. The 2% and
    // 0.5 mm are slack: a text 40 mm wide gives a column of 41.3, while short ones keep the
    // minimum of 32.
    for (const auto& [rot, val] : valores)
        vw = std::max(vw, folha::largura_texto(val, false) * 1.02 + 0.5);
    qreal y = 7;
    for (const auto& [rot, val] : valores) {
        b.label({0, y, 38, kLinha}, rot).bold();
        b.label({38, y, vw, kLinha}, val).right();
        y += kLinha;
    }
    // the signatures on the payment form's line, at the right
    const qreal sw = 52, sy = y - 0.5;
    f.campo(b, 0, y, S("Forma de Pagamento:"), o && !semValores ? o->o("FORMADEPAGTO") : QString(), w - 2 * sw - 10);
    b.line({w - 2 * sw - 8, sy}, {w - sw - 8, sy}, 0.2);
    b.label({w - 2 * sw - 8, sy + 0.5, sw, kLinha}, S("Assinatura do Técnico")).center();
    b.line({w - sw, sy}, {w, sy}, 0.2);
    b.label({w - sw, sy + 0.5, sw, kLinha}, S("Assinatura do Cliente")).center();
    // Unlike the client block, this one sets the height of its band itself, so it needs a band of
    // its own.
    b.height(f.proxima(y) + 1);
}

} // namespace

// The number of rows varies with the protocol and with `atendimento`, so callers must go on from
// the returned y and not from a fixed height.
qreal informacoes(Folha& f, report::Band& b, const Ordem* o, const Config& c, qreal y, bool atendimento)
{
    const qreal w = f.w();
    auto x = [o](const char* k) { return o ? o->o(k) : QString(); };
    // The row is left out, not printed blank, when there is no protocol; a blank form therefore
    // never has it.
    if (!x("NPROTOCOLO").isEmpty()) {
        f.campo(b, 0, y, S("Nº Protocolo:"), x("NPROTOCOLO"), w);
        y = f.proxima(y);
    }
    f.texto(b, 0, y, w * 0.6, o ? linha_descricao(*o, c) : QString());
    f.texto(b, w * 0.6 + 1, y, w * 0.4 - 1, o ? linha_serie(*o, c) : QString());
    y = f.proxima(y);
    if (atendimento) {
        f.campo(b, 0, y, S("Tipo de Atendimento:"), x("TIPOATENDIMENTO"), w * 0.5);
        f.campo(b, w * 0.5 + 1, y, S("Local de Atendimento:"), x("LOCALATENDIMENTO"), w * 0.5 - 1);
        y = f.proxima(y);
    }
    f.campo(b, 0, y, S("Solicitante:"), x("SOLICITANTE"), w * 0.5);
    f.campo(b, w * 0.5 + 1, y, S("Tel. Solicitante:"), x("FONESOLICITANTE"), w * 0.5 - 1);
    y = f.proxima(y);
    f.campo(b, 0, y, S("Data de Cadastro:"), o ? data(o->ordem.value(S("DATACADASTRO"))) : QString(), w * 0.3);
    f.campo(b, w * 0.3 + 1, y, S("Entrega:"), o ? data(o->ordem.value(S("DATAENTREGA"))) : QString(), w * 0.3);
    // Only the initial hour decides: without it the final hour is not printed either, and the
    // field is missing from a blank form.
    if (!x("HORAINI").isEmpty())
        f.campo(b, w * 0.6 + 2, y, S("Hora Inicial / Final:"), x("HORAINI") + S(" / ") + x("HORAFIN"), w * 0.4 - 2);
    y = f.proxima(y);
    f.campo(b, 0, y, S("Técnico Responsável:"), x("TECNICO"), w * 0.5);
    f.campo(b, w * 0.5 + 1, y, S("Nota Fiscal:"), x("NFISCAL"), w * 0.25);
    f.campo(b, w * 0.75 + 2, y, S("Data de Emissão:"), o ? data(o->ordem.value(S("NFISCALDATA"))) : QString(), w * 0.25 - 2);
    y = f.proxima(y);
    return y;
}

// Builds the sheet from top to bottom: page header, client, information, text boxes, products,
// services, hours, then budget and terms. Apart from the page header and, in two models, the
// budget, the blocks are added in reading order, so moving a call moves its place on paper.
report::Document ordem_a4(const Ordem* o, const Config& c, const OpcoesA4& op)
{
    Folha f(S("Ordem de Serviço"));
    report::Report& rep = f.rep();
    const qreal w = f.w();
    auto x = [o](const char* k) { return o ? o->o(k) : QString(); };
    const bool m10 = op.modelo == ModeloA4::Modelo10;
    // The Email model ignores semValores and prints its values.
    const bool sem = op.semValores && op.modelo != ModeloA4::Email;
    const QString titulo = !o ? S("ORDEM DE SERVIÇO") : c.s(m10 ? S("OS_MOD10_TITULO") : S("OS_MOD1_TITULO")) + S(" - Nº ") + x("NORDEM");
    report::Band& ph = rep.pageHeader();
    ph.height(f.cabecalho(ph, c.cabecalho(), op.logo, titulo) + 1);

    report::Band& cli = f.bloco();
    cli.height(bloco_cliente(f, cli, o, 0, false) + 1);

    report::Band& inf = f.bloco();
    inf.hline(0.3, 0.2);
    inf.label({0, 1, w, 5}, S("INFORMAÇÕES DA OS")).bold().size(9);
    qreal y = 6.5;
    y = informacoes(f, inf, o, c, y, true);
    QStringList extras;
    // Empty fields are skipped with their labels, and the rest share one text: with only CAMPO1
    // and CAMPO3 filled, two "label: value" pairs are joined by a bar. With none filled the row
    // takes no space.
    for (int k = 1; k <= 6; ++k)
        if (const QString v = o ? o->ordem.value(S("CAMPO%1").arg(k)).toString() : QString(); !v.isEmpty())
            extras << c.s(S("OS_CAMPO%1").arg(k)) + S(": ") + v;
    if (!extras.isEmpty()) {
        f.texto(inf, 0, y, w, extras.join(S(" | ")));
        y = f.proxima(y);
    }
    inf.height(y + 1);

    // two boxes side by side; a switched-off second box leaves the first the whole width
    auto par = [&](const QString& t1, const QString& v1, const QString& t2, const QString& v2, bool segundo) {
        if (segundo)
            f.caixas({{0, w / 2 - 2, t1, v1}, {w / 2 + 2, w / 2 - 2, t2, v2}});
        else
            f.caixas({{0, w, t1, v1}});
    };
    // Only "N" switches the second box off; an unset option keeps it.
    par(S("DEFEITO RECLAMADO"), x("DEFEITO"), S("ACESSÓRIO(S) DEIXADO(S) PELO CLIENTE"), x("GARANTIAANOTA"), c.i(S("MOD1_ACESSORIOS")) != S("N"));
    par(S("REPAROS / MANUTENÇÃO"), x("REPARO"), S("OBSERVAÇÕS GERAIS"), x("ANOTA"), c.i(S("MOD1_OBS")) != S("N"));

    auto itens = [&](const std::vector<QVariantMap>& ls, const QString& titulo, const QString& codigo, const QString& desc,
                     const QString& rodape, const char* total) {
        // A real order without rows drops the whole table, title included. A blank form passes
        // this test and gets the table with no rows.
        if (o && ls.empty())
            return;
        std::vector<QStringList> linhas;
        QStringList notas;
        for (const QVariantMap& l : ls) {
            // The cells follow the order of the columns given to tabela below. Hidden money leaves
            // its cells empty instead of removing them, which keeps the five columns matched.
            linhas.push_back({l.value(codigo).toString(), l.value(S("DESCRICAO")).toString(), qtde_a4(l.value(S("QTDE"))),
                              sem ? QString() : dinheiro(l.value(S("VALOR"))),
                              sem ? QString() : dinheiro(l.value(S("VALORTOTAL")))});
            // Added even when empty, so that notas keeps one entry per row of linhas, at the same
            // index.
            notas << l.value(S("OBS")).toString();
        }
        f.tabela(titulo,
                 {{S("Código"), 24}, {desc, 0}, {S("Qtde."), 16, Qt::AlignRight}, {S("Valor"), 26, Qt::AlignRight},
                  {S("Valor Total"), 28, Qt::AlignRight}},
                 linhas, notas, rodape, o && !sem ? dinheiro(o->v(total)) : QString(), m10);
    };
    itens(o ? o->produtos : std::vector<QVariantMap>{}, S("PRODUTOS / PEÇAS UTILIZADAS"), S("NPROD"), S("Descrição do Produto"),
          S("Valor Total dos Produtos:"), "VLPECAS");
    itens(o ? o->servicos : std::vector<QVariantMap>{}, S("SERVIÇOS EXECUTADOS"), S("NSERVICO"), S("Descrição do Serviço"),
          S("Valor Total dos Serviços:"), "VLSERVICOS");

    // Three cases: "N" leaves the table out, "S" prints it only when the order has hours, and any
    // other value, empty included, prints it even without rows or on a blank form.
    const QString horas = c.i(S("MOD1_HORAS"));
    const bool temHoras = o && !o->horas.empty();
    if (horas != S("N") && (horas != S("S") || temHoras)) {
        std::vector<QStringList> linhas;
        for (const QVariantMap& l : o ? o->horas : std::vector<QVariantMap>{})
            // the hours' values print also when the money is hidden
            linhas.push_back({l.value(S("TIPO")).toString(), data(l.value(S("DATA"))), l.value(S("HORAINI")).toString(),
                              l.value(S("HORAFIN")).toString(), l.value(S("HORATOT")).toString(),
                              dinheiro(l.value(S("VALORHORA"))), dinheiro(l.value(S("VALORTOT")))});
        f.tabela(S("HORA TÉCNICA"),
                 {{S("Categoria"), 0}, {S("Data"), 20}, {S("Hora Inicial"), 20}, {S("Hora Final"), 20}, {S("Hora Total"), 20},
                  {S("Valor Hora"), 24, Qt::AlignRight}, {S("Valor Total"), 26, Qt::AlignRight}},
                 linhas);
        report::Band& t = f.bloco();
        f.campo(t, 0, 0.5, S("Total de Horas:"), x("HORATOTAL"), w * 0.4);
        // Like the rows above, this total does not look at `sem`.
        f.campo(t, w * 0.5, 0.5, S("Valor Total das Horas:"), o ? dinheiro(o->v("VLTOTHORAS")) : QString(), w * 0.5);
        t.height(f.proxima(0.5) + 0.5);
    }

    const QString termos = c.s(m10 ? S("OS_TERMOS2") : S("OS_TERMOS"));
    auto poeTermos = [&] {
        // Terms made only of spaces add no band; otherwise the text is printed untrimmed.
        if (termos.trimmed().isEmpty())
            return;
        report::Band& b = f.bloco();
        b.label({0, 2, w, kLinha}, termos).stretch().center().name(S("termos"));
        b.height(2 + kLinha);
    };
    // These two models put the budget in the page footer; the others place it once in the body,
    // after the tables and before the terms.
    if (op.modelo == ModeloA4::Modelo01 || op.modelo == ModeloA4::Modelo10) {
        orcamento(f, rep.pageFooter(), o, sem); // at the foot of every page
    } else {
        report::Band& b = f.bloco();
        orcamento(f, b, o, sem);
        // the entry model's A4 branch keeps the first 85 of the budget's 124 units
        if (op.modelo == ModeloA4::Checkin)
            b.clip(85 * kUnidade);
    }
    poeTermos();
    return f.roda();
}

// The check list's minimum height in design units, by its fourth and fifth questions: 232 without
// the fourth, 255 with the fourth alone, 280 with both. A fifth question without the fourth still
// gives 232.
int altura_checklist(const Config& c)
{
    if (c.i(S("MOD7_P4")).isEmpty())
        return 232;
    return c.i(S("MOD7_P5")).isEmpty() ? 255 : 280;
}

report::Document checklist(const Ordem& o, const Config& c, const QImage& logo, const QImage& figura, int* altura)
{
    Folha f(S("Check List"));
    const qreal w = f.w();
    // the layout's units, 280 for the whole title band
    const int unidades = altura_checklist(c);
    // The height is handed back in design units, not millimetres; callers that don't need it pass
    // null.
    if (altura)
        *altura = unidades;
    report::Band& t = f.bloco();
    qreal y = f.cabecalho(t, c.cabecalho(), logo, c.s(S("OS_MOD7_TITULO"))) + 2;
    f.campo(t, 0, y, S("Nº da OS:"), o.o("NORDEM"), w * 0.5);
    f.campo(t, w * 0.5, y, S("Data de Entrada:"), data(o.ordem.value(S("DATACADASTRO"))), w * 0.5);
    y += kLinha + 3;
    for (int k = 1; k <= 5; ++k) {
        const QString p = c.i(S("MOD7_P%1").arg(k));
        if (p.isEmpty())
            continue;
        // a question wider than the line goes on over more lines, the answer's rule after its
        // last line, or under it when that leaves no room
        QFont negrito = f.rep().font();
        negrito.setBold(true);
        // One line is kept only if it leaves at least 30 mm for the answer. With w at 190, a
        // question up to 158 mm wide stays whole; a wider one is wrapped over the full width.
        const QStringList linhas = folha::largura_texto(p) + 2 <= w - 30 ? QStringList{p} : report::wrapLines(negrito, p, w);
        for (qsizetype l = 0; l < linhas.size(); ++l)
            t.label({0, y + qreal(l) * kLinha, w, kLinha}, linhas[l]).bold();
        // Moves y to the last line of the question: three lines advance it by two, and a single
        // line leaves it where it is.
        y += qreal(linhas.size() - 1) * kLinha;
        qreal lw = folha::largura_texto(linhas.last()) + 2;
        // Only a wrapped question can get here, since a single line has already passed the same
        // measure. The rule then goes one line down and starts at the left edge.
        if (lw > w - 30) {
            y += kLinha;
            lw = 0;
        }
        t.line({lw, y + kLinha}, {w, y + kLinha}, 0.2);
        y += kLinha + 3;
    }
    // The units are a minimum: long questions that pass it make the band grow instead of being
    // cut.
    t.height(std::max<qreal>(y, unidades * kUnidade));
    if (!figura.isNull()) {
        report::Band& b = f.bloco();
        // Scaled to the full width in proportion, but at most 120 mm high: with w at 190, an 800 x
        // 600 picture would need 142.5 and is held to 120.
        const qreal h = std::min<qreal>(120, w * figura.height() / std::max(1, figura.width()));
        b.image({0, 0, w, h}, figura).align(Qt::AlignHCenter | Qt::AlignTop);
        b.height(h);
    }
    report::Band& s = f.bloco();
    s.label({0, 2, w, kLinha}, S("Observações:")).bold();
    // The rules fall 6 mm apart, the last at 20 + kLinha. The terms start at 26, so a kLinha above
    // 6 would put that rule inside them.
    for (int i = 0; i < 3; ++i)
        s.hline(2 + kLinha + 6 * (i + 1), 0.2);
    s.label({0, 26, w, kLinha}, c.i(S("MOD7_TERMOS"))).stretch().center().name(S("termos"));
    s.height(26 + kLinha);
    report::Band& a = f.bloco();
    a.line({w / 2 - 40, 14}, {w / 2 + 40, 14}, 0.2);
    a.label({w / 2 - 40, 14.5, 80, kLinha}, S("Assinatura do Cliente")).center();
    a.height(14.5 + kLinha);
    return f.roda();
}

} // namespace osimp

#undef S
