/*
 * Prints service orders as plain text at character columns: two models on forms counted in lines,
 * and a receipt on a continuous roll. The models write through `Linhas`, which wraps the job and
 * remembers whether a line is still open. That state matters across helpers: `equipamento` leaves
 * its last line open and the caller must end it, while `cliente` and `totais` close theirs. Line
 * feeds therefore depend on what came just before, and moving a section changes the blank lines
 * around it.
 */
#include "service_orders/impressao/impressao_os.h"

#include "platform/report/Format.h"

#include <algorithm>

#define S QStringLiteral

namespace osimp {

namespace {

using textprint::fitCentre;

// Texts placed at columns of the job; `plano` makes every text accent-free.
class Linhas
{
public:
    // Keeps a reference to the job, so the job has to be declared first and outlive this object.
    Linhas(textprint::Job& j, int w, bool plano = false) : j_(j), w_(w), plano_(plano) {}
    // `largura` > 0: a cell, broken over more lines at that width
    Linhas& at(int coluna, const QString& t, int largura = 0)
    {
        j_.print(coluna, plano_ ? textprint::plain(t) : t, largura);
        // Set even for an empty text, so a line with nothing visible on it is still ended before a
        // rule.
        aberta_ = true;
        return *this;
    }
    void fim()
    {
        j_.endLine();
        aberta_ = false;
    }
    void linha(const QString& t = {}) { at(0, t).fim(); }
    // n line feeds: the open line ends and n − 1 empty lines follow
    void avanca(int n)
    {
        // Zero or less does nothing. `modelo05` relies on this when a text already takes its three
        // lines or more.
        if (n <= 0)
            return;
        // Ends a line whether or not one is open. After an open line `avanca(2)` leaves one blank
        // line, and after a closed one it leaves two.
        fim();
        for (int i = 1; i < n; ++i)
            linha();
    }
    void regua()
    {
        // Without this the dashes would land on the line still being written.
        if (aberta_)
            fim();
        linha(QString(std::max(0, w_), u'-'));
    }
    // a wrapped text: each segment ends its line
    void quebrado(const QStringList& segmentos)
    {
        // An empty list prints nothing, not even a blank line.
        for (const QString& s : segmentos)
            at(0, s).fim();
    }
    int w() const { return w_; }

private:
    textprint::Job& j_;
    int w_;
    bool plano_;
    bool aberta_ = false;
};

QString fmt(const QVariant& v, const char* mascara) { return numero(v, QString::fromLatin1(mascara)); }
QString qtde(const QVariant& q) { return quantidade(q); }
// A field without a configured name gives an empty text, even when the order holds a value for it.
QString campo(const Ordem& o, const Config& c, int k)
{
    const QString nome = c.s(S("OS_CAMPO%1").arg(k));
    return nome.isEmpty() ? QString() : nome + S(": ") + o.ordem.value(S("CAMPO%1").arg(k)).toString();
}
// Gives, for order 120, "Title - 120  -  05/03/24". Without a valid date the text ends after the
// last dash.
QString titulo(const Ordem& o, const QString& t)
{
    const QDate d = o.ordem.value(S("DATACADASTRO")).toDate();
    return t + S(" - ") + o.o("NORDEM") + S("  -  ") + (d.isValid() ? d.toString(S("dd/MM/yy")) : QString());
}

// The client lines shared by models 04 and 05.
void cliente(Linhas& l, const Ordem& o, bool contatoNoComplemento)
{
    l.at(0, S("Cliente....: ") + o.c("RAZAO")).at(50, S("CPF/CNPJ: ") + o.c("CNPJCPF")).fim();
    l.linha(S("Telefones..: ") + o.c("FONE1") + u' ' + o.c("FONE2") + u' ' + o.c("FONE3"));
    l.at(0, S("Endereço...: ") + o.c("ENDERECO") + u' ' + o.c("NUMERO")).at(50, S("Bairro..: ") + o.c("BAIRRO")).fim();
    l.at(0, S("Cidade.....: ") + o.c("CIDADE") + u'/' + o.c("UF")).at(50, S("CEP.....: ") + o.c("CEP")).fim();
    // Putting the contact beside the complement makes this block five lines high instead of six;
    // `modelo05` counts on the shorter one.
    if (contatoNoComplemento) {
        l.at(0, S("Complemento: ") + o.c("COMPLEMENTO")).at(50, S("Contato.: ") + o.c("CONTATO")).fim();
    } else {
        l.linha(S("Complemento: ") + o.c("COMPLEMENTO"));
        l.linha(S("Contato....: ") + o.c("CONTATO"));
    }
}

// Description and serial, brand and requester, the extra fields; the last line stays open.
void equipamento(Linhas& l, const Ordem& o, const Config& c)
{
    l.at(0, linha_descricao(o, c));
    if (!o.o("NSERIE").isEmpty())
        l.at(50, linha_serie(o, c, S("N. Serie: ")));
    // Ends the description line, with or without a serial beside it.
    l.avanca(1);
    l.at(0, S("Marca: ") + o.o("MARCA")).at(50, S("Solicitante: ") + o.o("SOLICITANTE"));
    if (c.s(S("OS_CAMPOS")) == S("S")) {
        l.avanca(1);
        // Left open here, so callers start with a line feed. If this line were closed, that feed
        // would become a blank line and the height would change.
        l.at(0, campo(o, c, 1)).at(25, campo(o, c, 2)).at(50, campo(o, c, 3));
    }
}

// The rows pair two unrelated things: signature rules and captions on the left, totals on the
// right. Hiding the values drops the figures and keeps the labels, so the signature area does not
// move.
void totais(Linhas& l, const std::vector<std::pair<QString, std::pair<QString, QString>>>& linhas, bool semValores)
{
    for (const auto& [esq, dir] : linhas) {
        l.at(5, esq).at(50, dir.first);
        // Right-aligned in 13 columns from 67, so the figures end at column 80. A null text leaves
        // the place empty.
        if (!semValores && !dir.second.isNull())
            l.at(67, direita(dir.second, 13));
        l.avanca(1);
    }
}

// Parts before services, each by description; every line prints, alike ones too.
std::vector<QVariantMap> itens(const Ordem& o)
{
    // Takes the list by value, so the order's own lists keep their sequence. The comparison goes
    // by character code, which puts accented capitals after "Z".
    auto ordena = [](std::vector<QVariantMap> v) {
        std::stable_sort(v.begin(), v.end(), [](const QVariantMap& a, const QVariantMap& b) {
            return a.value(S("DESCRICAO")).toString() < b.value(S("DESCRICAO")).toString();
        });
        return v;
    };
    std::vector<QVariantMap> r = ordena(o.produtos);
    for (QVariantMap s : ordena(o.servicos)) {
        // Copies the service code into the product code's key, so `modelo04` can print both kinds
        // from one column.
        s.insert(S("NPROD"), s.value(S("NSERVICO")));
        r.push_back(std::move(s));
    }
    return r;
}

} // namespace

// Prints one copy on a form of 66 lines. The optional parts open with their own line feed, so a
// missing one leaves no gap.
textprint::Job modelo04(const Ordem& o, const Config& c, int w, bool semValores)
{
    textprint::Job j(w, 66);
    j.setTitle(S("Ordem de Serviço"));
    Linhas l(j, w);
    for (const QString& cab : c.cabecalho())
        l.linha(cab);
    l.linha(fitCentre(titulo(o, c.s(S("OS_MOD4_TITULO"))), w));
    l.regua();
    cliente(l, o, false);
    l.regua();
    equipamento(l, o, c);
    // The line feed is inside the condition: without an invoice the open line is ended further
    // down instead.
    if (!o.o("NFISCALPROD").isEmpty()) {
        l.avanca(1);
        l.at(0, direita(S("Nota Fiscal: ") + o.o("NFISCALPROD"), 39));
        if (!o.o("NFISCALDATAPROD").isEmpty())
            l.at(40, direita(S("Emissão: ") + data(o.ordem.value(S("NFISCALDATAPROD"))), 39));
    }
    l.avanca(1);
    // Two cells of 39, at columns 0 and 40, leave one column free between them, and a longer text
    // breaks inside its own cell.
    l.at(0, S("Tipo de Atendimento: ") + o.o("TIPOATENDIMENTO"), 39)
        .at(40, S("Local de Atendimento: ") + o.o("LOCALATENDIMENTO"), 39);
    l.avanca(1);
    l.at(0, S("Tecnico: ") + o.o("TECNICO"), 39);
    if (!o.o("VENDEDOR").isEmpty())
        l.at(40, S("Vendedor: ") + o.o("VENDEDOR"), 39);
    l.avanca(2);
    l.quebrado(quebra(S("Defeito: ") + o.o("DEFEITO"), w));
    l.avanca(2);
    l.quebrado(quebra(S("Reparos: ") + o.o("REPARO"), w));
    l.avanca(2);
    l.linha(fitCentre(S(" ITENS / SERVIÇOS "), w, u'-'));
    // The headings use the same columns as the item rows below; change them together.
    l.at(0, S("Codigo")).at(10, S("Descrição")).at(55, S("Qtde")).at(60, direita(S("Unitário"), 10)).at(70, direita(S("Total"), 10)).fim();
    l.regua();
    const auto linhas = itens(o);
    if (linhas.empty()) {
        // an order without lines leaves ruled lines to fill in by hand
        l.avanca(1);
        // Seven more rules, each with a blank line under it, give the rows for handwriting.
        for (int i = 0; i < 7; ++i) {
            l.regua();
            l.avanca(1);
        }
    } else {
        for (const QVariantMap& i : linhas) {
            // The description is a cell of 44 from column 10, so it stops before the quantity at
            // 55 and a longer one goes on over more lines.
            l.at(0, i.value(S("NPROD")).toString()).at(10, i.value(S("DESCRICAO")).toString(), 44).at(55, qtde(i.value(S("QTDE"))));
            if (!semValores)
                l.at(60, direita(fmt(i.value(S("VALOR")), "0.00"), 10))
                    .at(70, direita(fmt(i.value(S("VALORTOTAL")), "0.00"), 10));
            l.avanca(1);
        }
    }
    l.regua();
    if (!c.s(S("OS_TERMOS")).isEmpty()) {
        l.avanca(1);
        l.quebrado(quebra(c.s(S("OS_TERMOS")), w));
    }
    l.avanca(2);
    // As long as the signature captions with their padding, so rule and caption line up.
    const QString tracos(25, u'-');
    totais(l,
           {{tracos, {S("TOTAL PRODUTOS.:"), fmt(o.v("VLPECAS"), "#,##0.00")}},
            {S("  Assinatura do Tecnico  "), {S("TOTAL SERVIÇOS.:"), fmt(o.v("VLSERVICOS"), "#,##0.00")}},
            {QString(), {S("DESLOCAMENTO...:"), fmt(o.v("VLDESLOCAMENTO"), "#,##0.00")}},
            {QString(), {S("DESCONTO.......:"), fmt(o.v("VLDESCONTO"), "#,##0.00")}},
            {tracos, {S("TOTAL..........:"), fmt(o.v("VLTOTAL"), "#,##0.00")}}},
           semValores);
    // the terms of payment print whatever the values box says
    l.at(5, S("  Assinatura do Cliente  ")).at(50, S("CONDIÇÕES PAGTO:")).at(67, direita(o.o("CONDPAGTO"), 13)).fim();
    l.avanca(1);
    j.eject();
    return j;
}

// One copy uses a form of 33 lines. Otherwise two equal copies share one of 66, and the second
// simply starts where the first ended.
textprint::Job modelo05(const Ordem& o, const Config& c, int w, bool semValores, bool umaVia)
{
    textprint::Job j(w, umaVia ? 33 : 66);
    j.setTitle(S("Ordem de Serviço"));
    Linhas l(j, w, true);
    // three lines each keep the copy's height; a longer text prints whole and the copy grows
    const QStringList defeito = quebra(S("Defeito: ") + o.o("DEFEITO"), w);
    const QStringList reparo = quebra(S("Reparos: ") + o.o("REPARO"), w);
    // Below the header a copy takes 27 lines: title, rule, client 5, rule, equipment and
    // technician 4, defect 3, repair 3, rule, blank, totals 5 and two blanks. A header of six
    // lines makes 33, half the form. A line added here moves the second copy.
    auto via = [&] {
        for (const QString& cab : c.cabecalho())
            l.linha(cab);
        l.linha(fitCentre(titulo(o, c.s(S("OS_MOD5_TITULO"))), w));
        l.regua();
        cliente(l, o, true);
        l.regua();
        equipamento(l, o, c);
        l.avanca(1);
        l.linha(S("Tecnico: ") + o.o("TECNICO"));
        // the copy keeps its height with or without the extra fields
        if (c.s(S("OS_CAMPOS")) != S("S"))
            l.avanca(1);
        l.quebrado(defeito);
        // A defect of one line gets two blank lines; one of four lines gives -1, which adds
        // nothing.
        l.avanca(3 - int(defeito.size()));
        l.quebrado(reparo);
        l.avanca(3 - int(reparo.size()));
        l.regua();
        l.avanca(1);
        const QString tracos(25, u'-');
        // The client's signature shares the row of the total, so the block needs five lines and no
        // extra one below, unlike `modelo04`.
        totais(l,
               {{tracos, {S("TOTAL PRODUTOS.:"), fmt(o.v("VLPECAS"), "#,##0.00")}},
                {S("  Assinatura do Tecnico  "), {S("TOTAL SERVICOS.:"), fmt(o.v("VLSERVICOS"), "#,##0.00")}},
                {QString(), {S("DESLOCAMENTO...:"), fmt(o.v("VLDESLOCAMENTO"), "#,##0.00")}},
                {tracos, {S("DESCONTO.......:"), fmt(o.v("VLDESCONTO"), "#,##0.00")}},
                {S("  Assinatura do Cliente  "), {S("TOTAL..........:"), fmt(o.v("VLTOTAL"), "#,##0.00")}}},
               semValores);
        l.avanca(2);
    };
    via();
    if (!umaVia)
        via();
    j.eject();
    return j;
}

// The width comes from the settings, and the other columns are worked out from it. A setting that
// is not a number gives 0.
textprint::Job modelo06(const Ordem& o, const Config& c)
{
    const int w = c.s(S("V_MOD_CUPOMCOL")).toInt();
    // a roll without forms, as wide as the receipt
    textprint::Job j(w, 0);
    j.setTitle(S("Ordem de Serviço"));
    Linhas l(j, w);
    auto rs = [](const QVariant& v) { return dinheiro(v); };
    // above 48 columns the line total takes the last 20, where the unit value ends
    const bool largo = w > 48;
    // The unit value ends at w - 20 in either layout. At 80 columns it fills 10 to 60 and the
    // total 60 to 80; at 40 it fills 10 to 20 and the total 25 to 37.
    auto valores = [&](const QString& valor, const QString& total) {
        l.at(10, direita(valor, w - 30));
        if (largo)
            l.at(w - 20, direita(total, 20));
        else
            l.at(25, direita(total, w - 28));
    };
    l.linha();
    for (const QString& cab : c.cabecalho())
        l.linha(cab);
    l.regua();
    l.linha(fitCentre(S("ORDEM DE SERVIÇO"), w));
    l.linha();
    l.linha(S("Número: ") + o.o("NORDEM"));
    l.linha();
    // The name is the one stored in the order itself, while the other two models print RAZAO from
    // the client's record.
    l.linha(S("Cliente..: ") + o.o("NOMECLIENTE"));
    l.linha(S("CPF/CNPJ.: ") + o.c("CNPJCPF"));
    l.linha(S("Telefones: ") + o.c("FONE1") + u' ' + o.c("FONE2"));
    l.linha(S("Endereço.: ") + o.c("ENDERECO") + u' ' + o.c("NUMERO"));
    l.linha(S("Bairro...: ") + o.c("BAIRRO"));
    l.linha(S("Cidade/UF: ") + o.c("CIDADE") + u'/' + o.c("UF"));
    l.linha(S("Complemento: ") + o.c("COMPLEMENTO"));
    l.linha();
    l.linha(linha_descricao(o, c));
    l.linha(S("Marca: ") + o.o("MARCA"));
    // A configured name is enough for the field to print here; the OS_CAMPOS switch is not
    // consulted.
    for (int k = 1; k <= 3; ++k)
        if (!c.s(S("OS_CAMPO%1").arg(k)).isEmpty())
            l.linha(campo(o, c, k));
    if (!o.o("NSERIE").isEmpty())
        l.linha(linha_serie(o, c, S("N. Serie: ")));
    if (!o.o("GARANTIAANOTA").isEmpty())
        l.quebrado(quebra(S("Acessórios Deixados: ") + o.o("GARANTIAANOTA"), w));
    l.avanca(1);
    l.linha(S("Entrada: ") + data(o.ordem.value(S("DATACADASTRO"))));
    if (!o.o("DATAPENTREGA").isEmpty())
        l.linha(S("Prazo: ") + data(o.ordem.value(S("DATAPENTREGA"))));
    if (!o.o("DATAENTREGA").isEmpty())
        l.linha(S("Entrega: ") + data(o.ordem.value(S("DATAENTREGA"))));
    l.linha(S("Garantia: ") + o.o("GARANTIA"));
    l.linha();
    l.quebrado(quebra(S("Defeito: ") + o.o("DEFEITO"), w));
    // The defect has already ended its lines, so this adds a blank one.
    l.fim();
    // Prints one group, or nothing for an empty list. An item takes two lines: code and
    // description, then quantity and values. The groups stay separate here, so each passes the key
    // of its own code.
    auto secao = [&](const std::vector<QVariantMap>& linhas, const QString& titulo, const QString& codigo) {
        if (linhas.empty())
            return;
        l.regua();
        l.linha(fitCentre(titulo, w));
        l.at(0, S("Código")).at(10, S("Descrição")).fim();
        l.at(0, S("Qtde"));
        // The headings go through the same lambda as the figures, so they stay aligned at any
        // width.
        valores(S("Valor"), S("Vl. Total"));
        l.fim();
        l.linha();
        for (const QVariantMap& i : linhas) {
            l.at(0, i.value(codigo).toString()).at(10, i.value(S("DESCRICAO")).toString(), w - 10).fim();
            l.at(0, qtde(i.value(S("QTDE"))));
            valores(rs(i.value(S("VALOR"))), rs(i.value(S("VALORTOTAL"))));
            l.fim();
        }
    };
    secao(o.produtos, S("Produtos / Peças da OS"), S("NPROD"));
    secao(o.servicos, S("Serviços Executados"), S("NSERVICO"));
    l.regua();
    l.linha(S("Forma de Pagto: ") + o.o("FORMADEPAGTO"));
    if (!zerado(o.v("VLDESCONTO")))
        l.at(0, S("Desconto ...:")).at(16, direita(rs(o.v("VLDESCONTO")), w - 16)).fim();
    // Takes the width from column 16 to the edge, as the discount does, so both amounts end at the
    // right margin.
    l.at(0, S("TOTAL ......:")).at(16, direita(rs(o.v("VLTOTAL")), w - 16)).fim();
    // Feeds three blank lines after the total. There is no eject, since the job was created
    // without a form length.
    l.avanca(3);
    return j;
}

} // namespace osimp

#undef S
