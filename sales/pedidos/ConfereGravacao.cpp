#include "sales/pedidos/ConfereGravacao.h"

#include "core/DM.h"
#include "core/config.h"
#include "core/senhas.h"
#include "platform/db/Error.h"
#include "platform/ui/Messages.h"
#include "sales/pedidos/CaixaSenha.h"

namespace {

bool confirma(const QString& texto, const QString& titulo = QStringLiteral("ATENÇÃO"))
{
    return ui::show({texto, titulo, ui::Icon::Warning, ui::Buttons::YesNo}) == ui::Answer::Yes;
}

} // namespace

std::optional<pedidos::SessaoVenda> confere_gravacao(QWidget* pai, const pedidos::Pedido& p, bool fatura,
                                                     const std::function<void()>& mostraPlano)
{
    try {
        for (const pedidos::Recusa& r : pedidos::confere_pedido(DM->Database, DM->empresa(), p)) {
            if (r.pergunta) {
                if (!confirma(r.texto, r.titulo))
                    return std::nullopt;
                continue;
            }
            ui::show({r.texto, r.titulo, ui::Icon::Warning, ui::Buttons::Ok});
            if (r.aba_faturamento)
                mostraPlano();
            return std::nullopt;
        }
        auto sessao = pedidos::SessaoVenda::atual();
        if (!fatura)
            return sessao;
        const pedidos::ConferenciaFaturamento c = pedidos::confere_faturamento(DM->Database, DM->empresa(), p, sessao.lote);
        for (const pedidos::Liberacao& l : c.liberacoes) {
            QString senha;
            caixa_senha(l.titulo, l.texto, senha, pai);
            if (!senha_gerente_confere(senha, config::senha_master())) {
                ui::mensagem(QStringLiteral("Senha Incorreta."), QStringLiteral("ERRO"), ui::Icon::Error);
                return std::nullopt;
            }
        }
        if (c.recusa) {
            const bool erro = c.recusa->titulo == QLatin1String("ERRO");
            ui::mensagem(c.recusa->texto, c.recusa->titulo, erro ? ui::Icon::Error : ui::Icon::Warning);
            if (c.recusa->aba_faturamento)
                mostraPlano();
            return std::nullopt;
        }
        if (!confirma(pedidos::pergunta_faturamento()))
            return std::nullopt;
        return sessao;
    } catch (const std::exception& e) {
        const auto* d = dynamic_cast<const db::Error*>(&e);
        ui::erro(d ? d->message() : QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}
