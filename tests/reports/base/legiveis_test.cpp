// Every fixed listing read back with the longest texts and the documents' largest figure in each
// of its columns and totals: every text prints at its captions' size or more and every figure at
// 5,5 pt or more, nothing is cut with "…", each figure prints whole, on one line where a size down
// to 5,5 pt holds it, and no word is drawn over another.

#include "core/documentos/validacao.h"
#include "platform/report/Format.h"
#include "reports/clientes/RelCliForm.h"
#include "reports/clientes/RelContrForm.h"
#include "reports/clientes/RelForneForm.h"
#include "reports/comissao/RelComissaoForm.h"
#include "reports/estoque/RelEstoqForm.h"
#include "reports/financeiro/RelBalanceteForm.h"
#include "reports/financeiro/RelContas2Form.h"
#include "reports/financeiro/RelContasReceberForm.h"
#include "reports/os/RelOSs2Form.h"
#include "reports/outros/RelFerraForm.h"
#include "reports/outros/RelFuncForm.h"
#include "reports/vendas/RelProdVendListas.h"
#include "reports/vendas/RelVendasForm.h"
#include "reports/vendas/RelVendasLucroForm.h"
#include "tests/reports/Apoio.h"
#include "tests/support/Legivel.h"
#include "tests/support/PdfPalavras.h"

#include <functional>
#include <memory>

namespace {

class ListagensLegiveisTest : public RelTest
{
};

using Fabrica = std::function<std::unique_ptr<TRelBaseForm>()>;

template <class T, class... A>
Fabrica fabrica(A... a)
{
    return [=] { return std::unique_ptr<TRelBaseForm>(new T(a...)); };
}

bool data(const QString& mascara) { return mascara.contains(u'/') || mascara.contains(QStringLiteral("hh"), Qt::CaseInsensitive); }
bool figura(const QString& mascara) { return !data(mascara) && (mascara.contains(u'0') || mascara.contains(u'#')); }

// How many times some texts drawn one after the other (the lines of one place) give `f` and
// nothing else: a figure read whole, never cut or mixed with another.
int vezes(const QStringList& textos, const QString& f)
{
    const auto sem_brancos = [](QString t) { return t.remove(u' '); };
    const QString alvo = sem_brancos(f);
    int n = 0;
    for (qsizetype i = 0; i < textos.size(); ++i) {
        QString junto;
        for (qsizetype j = i; j < textos.size() && alvo.startsWith(junto + sem_brancos(textos[j])); ++j) {
            junto += sem_brancos(textos[j]);
            if (junto == alvo) {
                ++n;
                break;
            }
        }
    }
    return n;
}
bool inteira(const QStringList& textos, const QString& f) { return vezes(textos, f) > 0; }

// The texts of `doc` that are figures (money, a quantity, a percentage): they print down to 5,5 pt
// to stay on one line, the others at the captions' size.
QStringList figuras_de(const report::Document& doc)
{
    static const QRegularExpression figura(QStringLiteral("^(R\\$ ?)?-?[\\d.]+(,\\d+)?%?$"));
    QStringList r;
    for (int i = 0; i < doc.pageCount(); ++i)
        for (const auto& [texto, tamanho] : doc.sizes(i))
            if (figura.match(texto).hasMatch())
                r << texto;
    return r;
}

// The listing over `linhas`; a column the layout reads that `colunas` lacks is added with `falta`
// in every row.
report::Document geraCompletando(TRelBaseForm& rel, QStringList colunas, std::vector<QVariantList> linhas, const QVariant& falta)
{
    for (int tentativas = 0;; ++tentativas) {
        try {
            return rel.gera(colunas, linhas);
        } catch (const std::invalid_argument& e) {
            static const QRegularExpression semColuna(QStringLiteral("no column (\\S+)"));
            const auto m = semColuna.match(QString::fromUtf8(e.what()));
            if (!m.hasMatch() || tentativas >= 20)
                throw;
            colunas << m.captured(1);
            for (QVariantList& l : linhas)
                l << falta;
        }
    }
}

} // namespace

TEST_F(ListagensLegiveisTest, LongestTextsAndLargestFiguresPrintWholeAtTheCaptionsSize)
{
    const std::pair<const char*, Fabrica> listagens[] = {
        {"clientes", fabrica<TRelCliForm>()},
        {"clientes e última compra", fabrica<TRelCliVendForm>()},
        {"contratos", fabrica<TRelContrForm>()},
        {"fornecedores", fabrica<TRelForneForm>()},
        {"estoque", fabrica<TRelEstoqForm>(TRelEstoqForm::Modelo::Um)},
        {"estoque, segundo modelo", fabrica<TRelEstoqForm>(TRelEstoqForm::Modelo::Dois)},
        {"estoque mínimo", fabrica<TRelEstoqueMinForm>()},
        {"movimento de estoque", fabrica<TRelEstoqueMovForm>()},
        {"kardex", fabrica<TRelKardexForm>(QStringLiteral("PRODUTO"))},
        {"números de série", fabrica<TRelEstoqueSerieForm>()},
        {"lotes", fabrica<TRelEstoqLotesForm>()},
        {"compras", fabrica<TRelComprasForm>(QString())},
        {"contas detalhadas", fabrica<TRelContas2Form>(true, true)},
        {"contas resumidas", fabrica<TRelContas2Form>(false, false)},
        {"OS resumidas", fabrica<TRelOSs2Form>(TRelOSs2Form::Pagina::Resumido, QString(), false)},
        {"OS detalhadas", fabrica<TRelOSs2Form>(TRelOSs2Form::Pagina::Detalhado, QString(), true)},
        {"OS por técnico", fabrica<TRelOSs2Form>(TRelOSs2Form::Pagina::Tecnico, QString(), false)},
        {"produtos de OS", fabrica<TRelProdOS2Form>(false, true)},
        {"produtos de OS por ordem", fabrica<TRelProdOS2Form>(true, true)},
        {"serviços terceirizados de OS", fabrica<TRelOSsServForm>(true)},
        {"serviços de OS", fabrica<TRelOSsServForm>(false)},
        {"ferramentas", fabrica<TRelFerraForm>()},
        {"funcionários", fabrica<TRelFuncForm>()},
        {"itens vendidos", fabrica<TRelProdVendItensForm>()},
        {"produtos vendidos agrupados", fabrica<TRelProdVendAgrupadoForm>()},
        {"serviços vendidos", fabrica<TRelServVendForm>()},
        {"vendas", fabrica<TRelVendasForm>()},
        {"produtos vendidos", fabrica<TRelProdVendForm>()},
        {"lucro das vendas", fabrica<TRelVendasLucroForm>()},
        {"comissão por pedido", fabrica<TRelComissaoForm>(TRelComissaoForm::Pagina::Pedido)},
        {"comissão por recebimento", fabrica<TRelComissaoForm>(TRelComissaoForm::Pagina::Recebimento)},
        {"comissão por item", fabrica<TRelComissaoForm>(TRelComissaoForm::Pagina::Itens)},
        {"comissão agrupada", fabrica<TRelComissaoForm>(TRelComissaoForm::Pagina::Agrupado)},
        {"orçamentos", fabrica<TRelOrc2Form>()},
        {"comissão de orçamentos", fabrica<TRelComissaoOrcForm>()},
        {"comissão de OS por taxa", fabrica<TRelComissaoOSForm>(TRelComissaoOSForm::Pagina::Percentual)},
        {"comissão de OS digitada", fabrica<TRelComissaoOSForm>(TRelComissaoOSForm::Pagina::Digitada)},
        {"comissão de OS por recebimento", fabrica<TRelComissaoOSForm>(TRelComissaoOSForm::Pagina::Recebimento)},
        {"contas a receber, retrato", [] { return TRelContasReceberForm(TRelContasReceberForm::Modelo::Retrato).solta(); }},
        {"contas a pagar, paisagem",
         [] { return TRelContasReceberForm(TRelContasReceberForm::Modelo::Paisagem, TRelContasReceberForm::Lado::Pagar).solta(); }},
        {"contas a receber somadas",
         [] {
             TRelContasReceberForm f(TRelContasReceberForm::Modelo::Retrato);
             f.somaTotais();
             return f.solta();
         }},
        {"balancete",
         fabrica<TRelBalanceteForm>(TRelBalanceteForm::Modelo{QStringLiteral("Balancete Financeiro"),
                                                              {QStringLiteral("JAN/2028"), QStringLiteral("FEV/2028"), QStringLiteral("MAR/2028")},
                                                              QStringLiteral("TOTAL:"), QStringLiteral("#,##0.00"), {}})},
        {"contas recebidas por plano",
         fabrica<TRelBalanceteForm>(TRelBalanceteForm::Modelo{QStringLiteral("Relatório de Contas Recebidas"), {QStringLiteral("TOTAL")},
                                                              QStringLiteral("VALOR TOTAL:"), QStringLiteral("R$ ##,###,##0.00"),
                                                              {QStringLiteral("QRTot3Rep3")}})},
        {"contas detalhadas de uma conta", fabrica<TRelContas2Form>(true, false)},
        {"tabela de preço", fabrica<TRelEstoqTabelaForm>(TRelEstoqTabelaForm::Opcoes{.tabela = QStringLiteral("PREÇO DE VENDA À VISTA"),
                                                                                      .coluna = QStringLiteral("PRECOVENDA")})},
        {"tabela de preço sem marca e grupo",
         fabrica<TRelEstoqTabelaForm>(TRelEstoqTabelaForm::Opcoes{
             .tabela = QStringLiteral("PREÇO 2"), .coluna = QStringLiteral("PRECOVENDA2"), .semQtde = true, .semMarcaGrupo = true})},
        {"inventário", fabrica<TRelInvetarioForm>(TRelInvetarioForm::Opcoes{
                           .data = QDate(2028, 8, 28), .livro = QStringLiteral("LIVRO 12"),
                           .observacoes = QStringLiteral("COMERCIAL DE PEÇAS E SERVIÇOS AUTOMOTIVOS BOA VIAGEM DO NORTE LTDA ME "
                                                         "COMERCIAL DE PEÇAS E SERVIÇOS AUTOMOTIVOS BOA VIAGEM DO NORTE LTDA ME"),
                           .npagina = 1})},
    };
    const QString texto = QStringLiteral("COMERCIAL DE PEÇAS E SERVIÇOS AUTOMOTIVOS BOA VIAGEM DO NORTE LTDA ME");
    const double maior = documentos::limite().toDouble();
    // the heading's lines as long as the settings keep them
    exec(QStringLiteral("update config set cab1 = :t, cab2 = :t, cab3 = :t, cab4 = :t where empresa = 1"),
         {{QStringLiteral("t"), (texto + u' ' + texto + u' ' + texto).left(150)}});
    DM->abre_empresa(1);
    for (const auto& [nome, fab] : listagens) {
        SCOPED_TRACE(nome);
        std::unique_ptr<TRelBaseForm> rel = fab();
        // the companies' line of a report over several companies
        rel->setEmpresa(QStringLiteral("1, 2, 3"), texto + QStringLiteral(", ") + texto + QStringLiteral(", ") + texto);
        QStringList colunas;
        QVariantList linha;
        QStringList figuras;
        std::vector<const report::Element*> campos;
        for (report::Band* b : rel->bands())
            for (const report::Element& e : b->elements())
                campos.push_back(&e);
        for (const report::Element* pe : campos) {
            const report::Element& e = *pe;
            if (e.kind() != report::Element::Field || e.column().isEmpty() || !e.visible() || colunas.contains(e.column().toUpper()))
                continue;
            colunas << e.column().toUpper();
            if (figura(e.mask())) {
                linha << maior;
                figuras << report::formatNumber(maior, e.mask());
            } else if (data(e.mask())) {
                linha << QDate(2028, 8, 28);
            } else {
                linha << texto;
            }
        }
        ASSERT_FALSE(colunas.isEmpty());
        // a total the dialog formats itself into a label: the largest figure
        for (report::Band* b : rel->bands())
            for (report::Element& e : b->elements())
                if (e.kind() == report::Element::Text && figura(e.mask())) {
                    e.text(report::formatNumber(maior, e.mask()));
                    figuras << e.text();
                }
        // a footer's total of a column: the largest figure as well
        for (const report::Element* e : campos)
            if (e->kind() == report::Element::Sum && e->visible() && figura(e->mask()) &&
                linha.value(colunas.indexOf(e->column().toUpper())).toDouble() == maior)
                figuras << report::formatNumber(maior, e->mask());
        // a column only a computed value or a total reads: the largest figure
        const report::Document doc = geraCompletando(*rel, colunas, {linha}, maior);
        ASSERT_GE(doc.pageCount(), 1);
        // every text at the captions' size at least, a figure down to 5,5 pt to stay on one line,
        // nothing cut
        EXPECT_TRUE(legivel(doc, rel->font().pointSizeF(), figuras_de(doc)));
        EXPECT_TRUE(legivel(doc, 5.5));
        // and none drawn over another
        const QString arq = pasta() + QStringLiteral("/listagem.pdf");
        ASSERT_TRUE(doc.savePdf(arq));
        EXPECT_TRUE(semSobrepor(arq));
        // each figure whole, on one line or on the lines of its own place
        const QStringList textos = doc.texts(0);
        for (const QString& f : figuras)
            EXPECT_TRUE(inteira(textos, f)) << f.toStdString() << " em " << textos.join(u'|').toStdString();
    }
}

// A row or group line of two lines: a long text of the first line goes on over more lines and
// the second line moves down below its last, never drawn over it.
TEST_F(ListagensLegiveisTest, ASecondLineMovesBelowAFirstLineThatGrew)
{
    const QString cliente = QStringLiteral("COMERCIAL DE PEÇAS E SERVIÇOS AUTOMOTIVOS BOA VIAGEM DO NORTE LTDA ME");
    const struct
    {
        const char* nome;
        Fabrica fab;
        QString abaixo; // the column of the second line
    } casos[] = {
        {"OS detalhadas", fabrica<TRelOSs2Form>(TRelOSs2Form::Pagina::Detalhado, QStringLiteral("DESCRIÇÃO"), false),
         QStringLiteral("DESCRICAO")},
        {"produtos de OS por ordem", fabrica<TRelProdOS2Form>(true, false), QStringLiteral("DESCOS")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        std::unique_ptr<TRelBaseForm> rel = c.fab();
        QStringList colunas{QStringLiteral("VLPECAS"), QStringLiteral("VLSERVICOS"), QStringLiteral("EMPRESA")};
        QVariantList linha{0.0, 0.0, 1};
        for (report::Band* b : rel->bands())
            for (const report::Element& e : b->elements())
                if (e.kind() == report::Element::Field && !e.column().isEmpty() && !colunas.contains(e.column().toUpper())) {
                    colunas << e.column().toUpper();
                    linha << (colunas.last() == QStringLiteral("NOMECLIENTE") ? QVariant(cliente)
                              : colunas.last() == c.abaixo                  ? QVariant(QStringLiteral("TROCA DE TELA"))
                              : e.mask().isEmpty()                          ? QVariant()
                                                                            : QVariant(0.0));
                }
        const report::Document doc = rel->gera(colunas, {linha});
        EXPECT_TRUE(legivel(doc, rel->font().pointSizeF()));
        const QString arq = pasta() + QStringLiteral("/duas_linhas.pdf");
        ASSERT_TRUE(doc.savePdf(arq));
        // the whole name on the lines above the second line's
        const QString texto = pdfText(arq);
        const qsizetype segunda = texto.lastIndexOf(u'\n', texto.indexOf(QStringLiteral("TROCA DE TELA")));
        ASSERT_GT(segunda, 0) << texto.toStdString();
        EXPECT_TRUE(palavrasInteiras(texto.left(segunda), cliente));
    }
}

// A figure the listing works out itself (a row's quantity times its price) and a column's total
// print as the exact decimal they stand for, far past what 64 bits of cents hold: never empty,
// never another figure.
TEST_F(ListagensLegiveisTest, ComputedFiguresAndTotalsPastSixtyFourBitsPrintExact)
{
    const double maior = documentos::limite().toDouble();
    const auto inventario = fabrica<TRelInvetarioForm>(TRelInvetarioForm::Opcoes{.data = QDate(2028, 8, 28), .npagina = 1});
    const QStringList produto{QStringLiteral("NPROD"), QStringLiteral("DESCRICAO"), QStringLiteral("QTDEDISP"), QStringLiteral("PRECOCOMPRA")};
    const QVariantList noLimite{QStringLiteral("P1"), QStringLiteral("PARAFUSO"), maior, maior};
    const struct
    {
        const char* nome;
        Fabrica fab;
        QStringList colunas;
        std::vector<QVariantList> linhas;
        QStringList figuras; // on the last page, each as often as it prints
    } casos[] = {
        // 9.223.372.036.854,77 squared: the row's value and the total
        {"inventário, uma linha no limite", inventario, produto, {noLimite},
         {QStringLiteral("R$ 85.070.591.730.234.508.727.154.071,75"), QStringLiteral("R$ 85.070.591.730.234.508.727.154.071,75")}},
        {"inventário, duas linhas no limite", inventario, produto, {noLimite, noLimite},
         {QStringLiteral("R$ 85.070.591.730.234.508.727.154.071,75"), QStringLiteral("R$ 85.070.591.730.234.508.727.154.071,75"),
          QStringLiteral("R$ 170.141.183.460.469.017.454.308.143,51")}},
        // ten thousand and one documents at the limit pass 92.233.720.368.547.758,07
        {"contratos, total de dez mil e uma linhas no limite", fabrica<TRelContrForm>(), {QStringLiteral("VALOR")},
         std::vector<QVariantList>(10001, QVariantList{maior}),
         {QStringLiteral("R$ 92.242.943.740.584.554,77")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        std::unique_ptr<TRelBaseForm> rel = c.fab();
        const report::Document doc = geraCompletando(*rel, c.colunas, c.linhas, QVariant());
        const QStringList textos = doc.texts(doc.pageCount() - 1);
        for (const QString& f : c.figuras)
            EXPECT_EQ(vezes(textos, f), c.figuras.count(f)) << f.toStdString() << " em " << textos.join(u'|').toStdString();
        EXPECT_TRUE(legivel(doc, rel->font().pointSizeF(), figuras_de(doc)));
        EXPECT_TRUE(legivel(doc, 5.5));
    }
}

// The widest figure each column of the item listings meets prints whole on one line, read back
// from the PDF: never "R$ 1.000." above "000,00", nor "1." above "234,567", whose first line reads
// as another figure.
TEST_F(ListagensLegiveisTest, TheWidestFigureOfEachItemColumnPrintsOnOneLine)
{
    const struct
    {
        const char* nome;
        Fabrica fab;
        const char* coluna;
        double valor;
    } casos[] = {
        {"serviços de OS, valor unitário", fabrica<TRelOSsServForm>(false), "VALOR", 1000000},
        {"serviços de OS, valor total", fabrica<TRelOSsServForm>(false), "VALORTOTAL", 1000000},
        {"serviços de OS, quantidade", fabrica<TRelOSsServForm>(false), "QTDE", 1234.567},
        {"produtos de OS, valor total", fabrica<TRelProdOS2Form>(false, true), "VALORTOTAL", 1234567.89},
        {"produtos de OS, quantidade", fabrica<TRelProdOS2Form>(false, true), "QTDE", 1234.567},
        {"produtos de OS por ordem, valor total", fabrica<TRelProdOS2Form>(true, true), "VALORTOTAL", 1234567.89},
        {"orçamentos, valor total", fabrica<TRelOrc2Form>(), "VALORTOTAL3", 1234567.89},
        {"lucro das vendas, total de custo", fabrica<TRelVendasLucroForm>(), "TOTALCUSTO", 1234567890.12},
        {"lucro das vendas, total de lucro", fabrica<TRelVendasLucroForm>(), "LUCRO", 1234567890.12},
        {"itens vendidos, quantidade", fabrica<TRelProdVendItensForm>(), "QTDE", 1234.567},
        {"produtos vendidos agrupados, quantidade", fabrica<TRelProdVendAgrupadoForm>(), "QTDE", 1234.567},
        {"serviços vendidos, quantidade", fabrica<TRelServVendForm>(), "QTDE", 1234.567},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        std::unique_ptr<TRelBaseForm> rel = c.fab();
        QString figura;
        for (report::Band* b : rel->bands())
            for (const report::Element& e : b->elements())
                if (e.kind() == report::Element::Field && e.visible() && e.column().toUpper() == QLatin1String(c.coluna))
                    figura = report::formatNumber(c.valor, e.mask());
        ASSERT_FALSE(figura.isEmpty()) << "no column " << c.coluna;
        const report::Document doc = geraCompletando(*rel, {QString::fromLatin1(c.coluna)}, {{c.valor}}, 0.0);
        const QString arq = pasta() + QStringLiteral("/uma_linha.pdf");
        ASSERT_TRUE(doc.savePdf(arq));
        // the figure's words side by side on one line; no word of it alone, a part of it on a line above
        const std::vector<PdfPalavra> ps = pdfPalavras(arq);
        const QStringList partes = figura.split(u' ');
        int inteiras = 0;
        for (size_t i = 0; i + partes.size() <= ps.size(); ++i) {
            bool junto = true;
            for (qsizetype j = 0; j < partes.size() && junto; ++j)
                junto = ps[i + j].texto == partes[j] && ps[i + j].pagina == ps[i].pagina
                        && std::abs(ps[i + j].caixa.center().y() - ps[i].caixa.center().y()) < 1;
            inteiras += junto;
        }
        EXPECT_GE(inteiras, 1) << figura.toStdString();
        for (const PdfPalavra& p : ps)
            EXPECT_FALSE(p.texto != partes.last() && p.texto.endsWith(u'.') && partes.last().startsWith(p.texto))
                << p.texto.toStdString() << " em " << doc.texts(0).join(u'|').toStdString();
        EXPECT_TRUE(legivel(doc, 5.5));
        EXPECT_TRUE(semSobrepor(arq));
    }
}
