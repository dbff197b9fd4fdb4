#include "sales/pedidos/ImportacaoPedido.h"

#include "core/AcessoJanela.h"
#include "core/DM.h"
#include "core/direitos.h"
#include "core/Telas.h"
#include "core/helpers.h"
#include "core/sessao.h"
#include "platform/db/Error.h"
#include "platform/nfe/Nfe.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/EditorDocumento.h"
#include "platform/ui/Messages.h"
#include "service_orders/busca/BuscaOSForm.h"

#include <algorithm>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {
QString M(const char* s) { return QString::fromUtf8(s); }
} // namespace

ImportacaoPedido::ImportacaoPedido(ui::EditorDocumento& janela, const pedidos::ConfigPedido& cfg, QWidget* pai)
    : QWidget(pai), janela_(janela), cfg_(cfg)
{
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    tipo_ = new QComboBox(this);
    tipo_->setObjectName(M("cb_importar"));
    tipo_->addItems({M("Pré-venda"), M("Orçamento"), M("Ordem de Serviço")});
    codigo_ = new QLineEdit(this);
    codigo_->setObjectName(M("ed_importar"));
    codigo_->setMaximumWidth(110);
    auto* importar = new QPushButton(M("Importar"), this);
    importar->setObjectName(M("bt_importar"));
    importar->setAutoDefault(false);
    auto* busca = new QPushButton(M("Pesquisar"), this);
    busca->setObjectName(M("bt_busca_importar"));
    busca->setAutoDefault(false);
    h->addWidget(new QLabel(M("Importar:"), this));
    for (QWidget* w : {static_cast<QWidget*>(tipo_), static_cast<QWidget*>(codigo_), static_cast<QWidget*>(importar),
                       static_cast<QWidget*>(busca)})
        h->addWidget(w);
    // an import never mixes into an order being typed
    janela.soNavegando({tipo_, codigo_, importar, busca});
    janela.aoEnter(codigo_, [this, importar] {
        if (importar->isVisible() && importar->isEnabled())
            this->importar();
    });
    connect(importar, &QPushButton::clicked, this, &ImportacaoPedido::importar);
    connect(busca, &QPushButton::clicked, this, &ImportacaoPedido::pesquisar);
}

namespace {
QString com_zeros(const QString& texto)
{
    QStringList r;
    for (const QString& n : texto.trimmed().split(u','))
        r << (!n.isEmpty() && n.size() < 6 && std::all_of(n.begin(), n.end(), [](QChar c) { return c.isDigit(); })
                  ? n.rightJustified(6, u'0')
                  : n);
    return r.join(u',');
}
} // namespace

void ImportacaoPedido::importar()
{
    const QString texto = codigo_->text();
    // an import starts a new order, as "Novo Pedido" does
    if (janela_.emEdicao() || texto.trimmed().isEmpty() || !confere_direito(direitos::COM_VENDAS_CAD))
        return;
    const QDateTime agora = QDateTime::currentDateTime();
    const QString vhash = pedidos::faz_vhash(agora, serial_volume());
    std::optional<pedidos::Importado> r;
    try {
        static const documentos::Fonte fontes[] = {documentos::Fonte::PreVenda, documentos::Fonte::Orcamento,
                                                   documentos::Fonte::OrdemServico};
        const documentos::Fonte f = fontes[std::clamp(tipo_->currentIndex(), 0, 2)];
        QString erro;
        r = pedidos::importa(f, DM->Database, DM->empresa(), texto, cfg_, agora, vhash, &erro);
        // quote numbers are made six digits long: "1" is "000001" when no quote is numbered "1"
        if (const QString z = com_zeros(texto); f == documentos::Fonte::Orcamento && !r && erro.isEmpty() && z != texto.trimmed()) {
            r = pedidos::importa(f, DM->Database, DM->empresa(), z, cfg_, agora, vhash, &erro);
            if (r)
                codigo_->setText(z);
        }
        if (!erro.isEmpty()) {
            ui::mensagem(erro, M("ERRO"), ui::Icon::Error);
            return;
        }
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    if (!r)
        return;
    if (recebe)
        recebe(r->pedido);
    if (!r->aviso.isEmpty())
        ui::mensagem(r->aviso, M("ATENÇÃO"), ui::Icon::Warning);
    if (r->pergunta.isEmpty()
        || ui::show({r->pergunta, M("ATENÇÃO"), ui::Icon::Warning, ui::Buttons::YesNo}) != ui::Answer::Yes)
        return;
    try {
        if (tipo_->currentIndex() == 0)
            pedidos::conclui_prevenda_importada(DM->Database, DM->empresa(), r->codigo);
        else
            pedidos::aprova_orcamentos_importados(DM->Database, DM->empresa(), r->orcamentos);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

void ImportacaoPedido::pesquisar()
{
    if (janela_.emEdicao())
        return;
    if (tipo_->currentIndex() == 2) {
        if (const QString n = busca_ordem_servico(&janela_); !n.isEmpty())
            codigo_->setText(n);
        return;
    }
    const bool prevenda = tipo_->currentIndex() == 0;
    telas::executa(prevenda ? M("TBuscaPrevendaForm") : M("TBuscaOrcamentoForm"), &janela_, [this, prevenda](QDialog& d) {
        if (!prevenda)
            d.setProperty("svar", M("venda"));
        connect(&d, &QDialog::accepted, this, [this, &d, prevenda] {
            const QString v = d.property(prevenda ? "codigo" : "numeros").toString();
            if (!v.isEmpty())
                codigo_->setText(v);
        });
    });
}

void ImportacaoPedido::adicionaXml(QMenu* menu)
{
    QAction* a = menu->addAction(M("Importar XML NFe"));
    a->setObjectName(M("mi_importar_xml"));
    connect(a, &QAction::triggered, this, [this] { importarXml(ui::arquivoEscolher(&janela_, M("Nota Fiscal Eletrônica (*.xml)"))); });
}

void ImportacaoPedido::importarXml(const QString& arquivo)
{
    if (janela_.emEdicao() || arquivo.isEmpty() || !confere_direito(direitos::COM_VENDAS_CAD))
        return;
    // the whole file is read before the new order starts: a file it refuses changes nothing
    const auto lida = nfe::leArquivo(arquivo);
    if (const auto* porque = std::get_if<QString>(&lida)) {
        // the reader names the field and the item, so the user knows what to mend in the file
        ui::mensagem(pedidos::erro_importacao_xml() + M("\n\n") + *porque, M("ERRO"), ui::Icon::Error);
        return;
    }
    const QDateTime agora = QDateTime::currentDateTime();
    pedidos::Pedido p;
    try {
        const int idvend = usuario_vendedor();
        p = pedidos::importa_xml_nfe_venda(DM->Database, DM->empresa(), std::get<nfe::Nota>(lida), cfg_, agora,
                                           pedidos::faz_vhash(agora, serial_volume()), idvend,
                                           idvend ? pedidos::nome_funcionario(DM->Database, idvend) : QString());
    } catch (const db::Error&) {
        ui::mensagem(pedidos::erro_importacao_xml(), M("ERRO"), ui::Icon::Error);
        return;
    }
    // the buyer this company lacks would be registered by the order's save
    if (p.cliente_novo && negado(direitos::CAD_CLI_CAD)) {
        ui::mensagem(pedidos::recusa_cliente_xml(p), M("ERRO"), ui::Icon::Error);
        return;
    }
    if (recebe)
        recebe(std::move(p));
}
