/*
 * Builds the invoice page from a table of column descriptions and fills its lists from the
 * database. The window creates the controls and finds them again by column name, so this class
 * keeps no pointers to them. A name used with controle must therefore match one in the table.
 */
#include "sales/pedidos/NotaPedido.h"

#include "core/DM.h"
#include "platform/ui/EditorDocumento.h"

#include <QComboBox>
#include <QGridLayout>

using C = ui::CampoCab;

namespace {

QString texto_nota(const char* s) { return QString::fromUtf8(s); }

// The page's columns as data: column (and objectName), caption, kind, place.
const std::vector<C> kNotaFiscal = {
    {"NF_NATOP", "Natureza da Operação:", C::Lista, 0, 0, 3},
    {"NF_CFOP", "CFOP:", C::Texto, 0, 4, 1, 4},
    {"NF_TRANSP", "Transportadora:", C::Chave, 1, 0, 3},
    {"TPFRETE", "Frete:", C::Lista, 1, 4, 1, 0, {QString(), texto_nota("CIF"), texto_nota("FOB"), texto_nota("Terceiros"), texto_nota("Sem Frete")}},
    {"NF_FORMAPAGTO", "Forma de Pagamento:", C::Lista, 2, 0, 1, 0,
     {texto_nota("1 - Pagamento à vista"), texto_nota("2 - Pagamento à prazo"), texto_nota("3 - Outros")}},
    {"NF_QTDE", "Quantidade:", C::Numero, 2, 2, 1, 0},
    {"NF_ESPECIE", "Espécie:", C::Texto, 2, 4, 1, 60},
    {"NF_PESOB", "Peso Bruto:", C::Numero, 3, 0, 1, 3},
    {"NF_PESOL", "Peso Líquido:", C::Numero, 3, 2, 1, 3},
    {"IDNFEMITENTE", "Emitente (Certificado):", C::Chave, 3, 4},
    {"NF_OBS", "Informações Complementares:", C::Memo, 4, 0, 5}};

} // namespace

NotaPedido::NotaPedido(ui::EditorDocumento& janela, const pedidos::ConfigPedido& cfg, QWidget* pai) : QWidget(pai)
{
    // Has to come first: the lookups by column below need the controls that this call creates.
    janela.montaCampos(new QGridLayout(this), kNotaFiscal);
    for (const C& c : kNotaFiscal)
        janela.soEmEdicao({janela.controle(c.coluna)});
    auto* natureza = janela.controle<QComboBox>("NF_NATOP");
    natureza->addItems(pedidos::naturezas(DM->Database, DM->empresa()));
    // Carriers and issuers are queried only with this setting on; otherwise both lists get no
    // entries here, while the natures are loaded either way.
    if (cfg.aba_notas) {
        for (auto [coluna, itens] : {std::pair{"NF_TRANSP", pedidos::transportadoras(DM->Database, DM->empresa())},
                                     std::pair{"IDNFEMITENTE", pedidos::emitentes(DM->Database, DM->empresa())}})
            for (const auto& [t, id] : itens)
                janela.controle<QComboBox>(coluna)->addItem(id.toString() + texto_nota(" - ") + t, id);
    }
    // activated fires only on a choice by the user, not when code sets the index, so filling the
    // control from an order doesn't raise naturezaEscolhida.
    connect(natureza, QOverload<int>::of(&QComboBox::activated), this, &NotaPedido::naturezaEscolhida);
}
