#pragma once

class EZetaServer;
