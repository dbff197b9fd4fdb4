// Every fixed listing read back with the longest texts and the documents' largest figure in each
// of its columns: every text prints at its captions' size or more, nothing is cut with "…", and
// each figure prints whole on one line.

#include "core/documentos/validacao.h"
#include "platform/report/Format.h"
#include "reports/clientes/RelCliForm.h"
#include "reports/clientes/RelContrForm.h"
#include "reports/clientes/RelForneForm.h"
#include "reports/comissao/RelComissaoForm.h"
#include "reports/estoque/RelEstoqForm.h"
#include "reports/financeiro/RelContas2Form.h"
#include "reports/os/RelOSs2Form.h"
#include "reports/outros/RelFerraForm.h"
#include "reports/outros/RelFuncForm.h"
#include "reports/vendas/RelProdVendListas.h"
#include "reports/vendas/RelVendasForm.h"
#include "reports/vendas/RelVendasLucroForm.h"
#include "tests/reports/Apoio.h"
#include "tests/support/Legivel.h"

#include <algorithm>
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
        {"OS por técnico", fabrica<TRelOSs2Form>(TRelOSs2Form::Pagina::Tecnico, QString(), false)},
        {"produtos de OS", fabrica<TRelProdOS2Form>(false, true)},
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
    };
    const QString texto = QStringLiteral("COMERCIAL DE PEÇAS E SERVIÇOS AUTOMOTIVOS BOA VIAGEM DO NORTE LTDA ME");
    const double maior = documentos::limite().toDouble();
    for (const auto& [nome, fab] : listagens) {
        SCOPED_TRACE(nome);
        std::unique_ptr<TRelBaseForm> rel = fab();
        QStringList colunas;
        QVariantList linha;
        QStringList figuras;
        for (const report::Element& e : rel->detail().elements()) {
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
        // a column another band of the layout names (a group's key or total, a second row band):
        // the largest figure
        report::Document doc;
        for (int tentativas = 0;; ++tentativas) {
            try {
                doc = rel->gera(colunas, {linha});
                break;
            } catch (const std::invalid_argument& e) {
                static const QRegularExpression falta(QStringLiteral("no column (\\S+)"));
                const auto m = falta.match(QString::fromUtf8(e.what()));
                ASSERT_TRUE(m.hasMatch() && tentativas < 20) << e.what();
                colunas << m.captured(1);
                linha << maior;
            }
        }
        ASSERT_GE(doc.pageCount(), 1);
        // every text at the captions' size at least, nothing cut; the figures are looked at below
        EXPECT_TRUE(legivel(doc, rel->font().pointSizeF(), figuras));
        // each figure on one line of its own: read whole, never as two numbers
        const QStringList textos = doc.texts(0);
        for (const QString& f : figuras) {
            const QString numero = f.mid(f.indexOf(u'9'));
            EXPECT_TRUE(std::any_of(textos.cbegin(), textos.cend(), [&](const QString& t) { return t.contains(numero); }))
                << f.toStdString() << " em " << textos.join(u'|').toStdString();
        }
    }
}

// A row of two lines: a long client name of the first line stays on that line (smaller) rather
// than going on over the description printed below it.
TEST_F(ListagensLegiveisTest, ATwoLineRowKeepsItsFirstLineOnOneLine)
{
    TRelOSs2Form rel(TRelOSs2Form::Pagina::Detalhado, QStringLiteral("DESCRIÇÃO"), false);
    const QString cliente = QStringLiteral("COMERCIAL DE PEÇAS E SERVIÇOS AUTOMOTIVOS BOA VIAGEM DO NORTE LTDA ME");
    QStringList colunas{QStringLiteral("VLPECAS"), QStringLiteral("VLSERVICOS")};
    QVariantList linha{0.0, 0.0};
    for (const report::Element& e : rel.detail().elements())
        if (e.kind() == report::Element::Field && !e.column().isEmpty() && !colunas.contains(e.column().toUpper())) {
            colunas << e.column().toUpper();
            linha << (colunas.last() == QStringLiteral("NOMECLIENTE") ? QVariant(cliente)
                      : colunas.last() == QStringLiteral("DESCRICAO") ? QVariant(QStringLiteral("TROCA DE TELA"))
                      : colunas.last() == QStringLiteral("VLTOTAL")   ? QVariant(0.0)
                                                                      : QVariant());
        }
    const report::Document doc = rel.gera(colunas, {linha});
    const QStringList textos = doc.texts(0);
    EXPECT_TRUE(textos.contains(cliente)) << textos.join(u'|').toStdString();
    EXPECT_TRUE(textos.contains(QStringLiteral("TROCA DE TELA")));
}
